#include "update_commands.hpp"

namespace kalvo {

CommandTable update_commands(const UpdateSource& source) {
  return {
      {"check_update", on_runtime([find = source.find](const AppHandle& app) -> CommandResult {
         (void)find(app);
         return resolved();
       })},
      {"install_update", on_runtime([install = source.install](const AppHandle& app) -> CommandResult {
         auto installed = install(app);
         if (!installed.ok()) return Rejection{installed.error()};
         return resolved();
       })},
  };
}

}  // namespace kalvo
