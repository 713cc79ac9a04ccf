#include "gtk_backend.hpp"

#include <gtk/gtk.h>

#include "gtk_app.hpp"

namespace kalvo::fw::gtk {

namespace {

class GtkBackend : public Backend {
 public:
  Result<AppHandle> build(Context context, Handlers handlers, std::function<void(StateStore&)> put_states,
                          BuildOptions options) override {
    // Placement and the key grab need X11; on a Wayland session this means XWayland.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) return Error{"não foi possível abrir o ecrã (X11)"};
    // The name the desktop shows for the app (the tray item's title), not the program's.
    g_set_application_name(context.config.product_name.c_str());
    auto app = std::make_shared<GtkApp>(std::move(context), std::move(handlers), std::move(options));
    if (put_states) put_states(app->states());
    app->start_web();
    return AppHandle(app);
  }

  int run(const AppHandle& app) override {
    auto gtk_app = std::dynamic_pointer_cast<GtkApp>(app);
    return gtk_app ? gtk_app->run() : 1;
  }
};

}  // namespace

std::unique_ptr<Backend> make_gtk_backend() { return std::make_unique<GtkBackend>(); }

}  // namespace kalvo::fw::gtk
