/*
 * Starts the shell: copies the command-line arguments, makes the GTK backend and hands both to
 * run_with, with a builder for a context of generated config, assets, icon and page scripts.
 */
#include "run.hpp"

#include "framework/gtk/gtk_backend.hpp"
#include "lib/shell/generated_config.hpp"
#include "startup.hpp"

namespace kalvo {

namespace {

fw::Context build_context() {
  fw::Context context;
  context.config = app_config();
  context.package = package_info();
  context.access = access_list();
  context.assets = embedded_assets();
  context.window_icon = window_icon();
  context.page_scripts = page_scripts();
  return context;
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  auto backend = fw::gtk::make_gtk_backend();
  return run_with(*backend, args, build_context);
}

}  // namespace kalvo
