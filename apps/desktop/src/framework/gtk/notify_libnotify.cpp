/*
 * Shows a desktop notification through libnotify. On first use it initializes the library with the
 * app name, and it turns a failed show into an Error carrying the GError message or a fixed text.
 */
#include <libnotify/notify.h>

#include <mutex>

#include "facilities_gtk.hpp"

namespace kalvo::fw::gtk {

// Shown on the notifier thread; libnotify's globals get one lock all the same.
Status show_system_notification(const std::string& app_name, const std::string& title, const std::string& body) {
  // The mutex is function-static, so every caller shares one lock, and initialization runs at most
  // once successfully.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (!notify_is_initted() && !notify_init(app_name.c_str())) return Error{"notify_init falhou"};
  NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  GError* error = nullptr;
  gboolean shown = notify_notification_show(notification, &error);
  // The notification object is released right after showing, whether or not the show succeeded.
  g_object_unref(notification);
  if (shown) return ok();
  std::string text = error ? error->message : "notificação não mostrada";
  if (error) g_error_free(error);
  return Error{text};
}

}  // namespace kalvo::fw::gtk
