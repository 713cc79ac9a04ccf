// Starts the program named by its arguments as the shell starts an engine, writes the
// child's pid and waits to be killed: the tests end it to see what becomes of the child.
#include <unistd.h>

#include <cstdio>
#include <variant>

#include "lib/engine/spawn.hpp"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  kalvo::SpawnPlan plan;
  plan.program = argv[1];
  plan.args.assign(argv + 2, argv + argc);
  plan.pipe_stdin = true;
  auto started = kalvo::spawn_child(plan);
  if (!std::holds_alternative<kalvo::Spawned>(started)) return 1;
  std::printf("%d\n", std::get<kalvo::Spawned>(started).child.pid());
  std::fflush(stdout);
  for (;;) ::pause();
}
