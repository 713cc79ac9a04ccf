#include "check_updates.hpp"

#include "panel/toast_window.hpp"
#include "updates.hpp"

namespace kalvo {

void check_updates_and_notify(const fw::AppHandle& app) {
  // This build has no update source, so the check always ends in this toast.
  if (!find_update(app)) show_toast(app, "Kalvo", "Já tens a versão mais recente.", std::nullopt, Json(nullptr));
}

}  // namespace kalvo
