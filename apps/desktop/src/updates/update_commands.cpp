/*
 * Builds the check and install commands from an UpdateSource, each run on the runtime and answered
 * from that task.
 */
#include "update_commands.hpp"

namespace kalvo {

CommandTable update_commands(const UpdateSource& source) {
  return {
      {commands::kCheckUpdate, on_runtime([find = source.find](const AppHandle& app) -> CommandResult {
         (void)find(app);
         return resolved();
       })},
      {commands::kInstallUpdate, on_runtime([install = source.install](const AppHandle& app) -> CommandResult {
         auto installed = install(app);
         if (!installed.ok()) return Rejection{installed.error()};
         return resolved();
       })},
  };
}

}  // namespace kalvo
