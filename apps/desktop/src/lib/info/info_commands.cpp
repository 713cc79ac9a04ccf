/*
 * Lists three info page commands that run on the main thread; only the traffic-lights command
 * decodes arguments, the invocation and a boolean "visible".
 */
#include "info_commands.hpp"

#include "desktop_info.hpp"
#include "system_info.hpp"
#include "traffic_lights.hpp"

namespace kalvo {

CommandTable info_commands() {
  return {
      {commands::kDesktopInfo, on_main(desktop_info)},
      {commands::kSystemInfo, on_main(system_info)},
      {commands::kSetTrafficLights, on_main(set_traffic_lights, fw::arg::call(), fw::arg::boolean("visible"))},
  };
}

}  // namespace kalvo
