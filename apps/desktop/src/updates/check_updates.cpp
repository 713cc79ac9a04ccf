#include "check_updates.hpp"

#include "../lib/commands.hpp"
#include "../lib/main_window.hpp"
#include "updates.hpp"

namespace kalvo {

void check_updates_and_notify(fw::AppHandle app) {
  if (auto update = find_update(app)) {
    show_main_window(app);
    (void)app->emit("kalvo-update", Json{{"version", update->version},
                                         {"notes", update->notes ? Json(*update->notes) : Json(nullptr)}});
    return;
  }
  show_toast(app, "Kalvo", "Já tens a versão mais recente.", std::nullopt, Json(nullptr));
}

}  // namespace kalvo
