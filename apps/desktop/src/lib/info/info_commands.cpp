#include "info_commands.hpp"

#include "desktop_info.hpp"
#include "system_info.hpp"
#include "traffic_lights.hpp"

namespace kalvo {

CommandTable info_commands() {
  return {
      {"desktop_info", on_main(desktop_info)},
      {"system_info", on_main(system_info)},
      {"set_traffic_lights", on_main(set_traffic_lights, fw::arg::call(), fw::arg::boolean("visible"))},
  };
}

}  // namespace kalvo
