/*
 * Opens a URL with the desktop's default handler through GIO, returning the GError message, or a
 * text naming the URL, as an Error.
 */
#include <gio/gio.h>

#include "facilities_gtk.hpp"

namespace kalvo::fw::gtk {

Status open_with_default_handler(const std::string& url) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return ok();
  std::string text = error ? error->message : "sem programa para abrir " + url;
  if (error) g_error_free(error);
  return Error{text};
}

}  // namespace kalvo::fw::gtk
