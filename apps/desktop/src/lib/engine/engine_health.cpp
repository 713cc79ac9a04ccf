/*
 * Checks the engine by running it with "--version" under a time bound, reading its output while it
 * runs, and builds a JSON answer from that run. The device identity is read only when the run
 * exited with status 0. A failed start, a non-zero exit, a signal or a run past the bound all
 * leave "available" false.
 */
#include "engine_health.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "engine_path.hpp"
#include "framework/os_error.hpp"
#include "framework/utf8.hpp"
#include "spawn.hpp"

namespace kalvo {
namespace {

using Clock = std::chrono::steady_clock;

// Reads both streams to their end, or until the deadline; standard error is dropped.
void drain(Spawned& child, std::string& output, Clock::time_point deadline) {
  UniqueFd* streams[2] = {&child.stdout_reader, &child.stderr_reader};
  char buffer[8192];
  // Both pipes are read together so that a child filling standard error is not blocked while only
  // standard output is drained; the loop ends once both have closed or time runs out.
  while (*streams[0] || *streams[1]) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd fds[2];
    for (int i = 0; i < 2; ++i) fds[i] = {streams[i]->get(), POLLIN, 0};  // a closed one is -1: skipped
    if (::poll(fds, 2, static_cast<int>(left)) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (!fds[i].revents) continue;
      ssize_t n = ::read(streams[i]->get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // End of file or a read error closes that stream, so poll skips it from then on.
      if (n <= 0)
        streams[i]->reset();
      else if (i == 0)
        output.append(buffer, static_cast<size_t>(n));
    }
  }
}

}  // namespace

VersionRun run_version(const std::string& path, std::chrono::milliseconds bound) {
  VersionRun run;
  SpawnPlan plan;
  plan.program = path;
  plan.args = {"--version"};
  plan.pipe_stderr = true;
  auto started = spawn_child(plan);
  if (const int* error = std::get_if<int>(&started)) {
    run.start_error = *error;
    return run;
  }
  Spawned& child = std::get<Spawned>(started);
  auto deadline = Clock::now() + bound;
  drain(child, run.output, deadline);
  // A run past the deadline is killed and reaped; it then has no exit code, so exited_zero stays
  // false.
  if (!child.child.wait_until(deadline)) child.child.kill_and_wait();
  run.exited_zero = child.child.exit_code() == 0;
  return run;
}

Json engine_health_answer(const std::string& path, const VersionRun& run, const std::optional<std::string>& device_id) {
  SortedJson answer{{"available", false}, {"path", path}, {"version", nullptr}};
  // The error key appears only for a failed start; a non-zero exit gives just available false and
  // version null.
  if (run.start_error) {
    answer["error"] = os_error_text(*run.start_error);
  } else if (run.exited_zero) {
    answer["available"] = true;
    answer["version"] = std::string(trim_unicode_whitespace(lossy_utf8(run.output)));
    answer["deviceId"] = device_id ? SortedJson(*device_id) : SortedJson(nullptr);
  }
  return Json(answer);
}

CommandResult engine_health(const AppHandle&) {
  std::string path = engine_path();
  VersionRun run = run_version(path, kVersionRunBound);
  return engine_health_answer(path, run, run.exited_zero ? read_device_id() : std::nullopt);
}

}  // namespace kalvo
