// GtkStatusIcon is deprecated in GTK 3 yet it is the toolkit's XEmbed tray client; its
// deprecation warnings are silenced for this file only.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include "tray_xembed.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#undef Status  // Xlib's macro would rename the framework's Status

#include "callback_guard.hpp"
#include "menu_gtk.hpp"
#include "tray_pixels.hpp"

namespace kalvo::fw::gtk {
namespace {

// A tray manager owns the selection _NET_SYSTEM_TRAY_S followed by the screen number, e.g.
// _NET_SYSTEM_TRAY_S0 on screen 0; a non-X11 display or an unowned selection means no tray.
bool tray_manager_present(GdkScreen* screen) {
  GdkDisplay* display = gdk_screen_get_display(screen);
  if (!GDK_IS_X11_DISPLAY(display)) return false;
  std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  Atom atom = gdk_x11_get_xatom_by_name_for_display(display, selection.c_str());
  return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display), atom) != None;
}

struct PixbufDeleter {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};

// Rejects a zero side or a buffer that is not width × height × 4 bytes; rows are packed with no
// padding, 8-bit RGBA with alpha.
Result<std::unique_ptr<GdkPixbuf, PixbufDeleter>> pixbuf_from(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0 || image.rgba.size() != uint64_t{image.width} * image.height * 4)
    return Error{"imagem inválida: " + std::to_string(image.rgba.size()) + " bytes para " +
                 std::to_string(image.width) + "×" + std::to_string(image.height)};
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                                static_cast<int>(image.height), static_cast<int>(image.width * 4));
  // The pixbuf holds its own reference on the bytes, so dropping this one leaves the pixels alive.
  g_bytes_unref(bytes);
  return std::unique_ptr<GdkPixbuf, PixbufDeleter>(pixbuf);
}

// GDK numbers the left, middle and right buttons 1, 2 and 3; other buttons are not reported.
std::optional<MouseButton> button_of(guint button) {
  switch (button) {
    case 1: return MouseButton::Left;
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return std::nullopt;
  }
}

// Wraps a GtkStatusIcon: its press and release events become TrayClick calls, and the GTK menu
// pops up on a right click or, when configured, on a left press.
class XembedTray final : public TrayIcon {
 public:
  explicit XembedTray(TrayDef def) : def_(std::move(def)), icon_(gtk_status_icon_new()) {}

  // Handlers go first, so hiding and releasing the icon cannot call back into the object being
  // destroyed.
  ~XembedTray() override {
    g_signal_handlers_disconnect_by_data(icon_, this);
    gtk_status_icon_set_visible(icon_, FALSE);
    g_object_unref(icon_);
  }

  // The icon becomes visible last, after image, tooltip, menu and handlers are in place; a failing
  // step returns before it ever shows.
  Status start() {
    if (auto shown = set_image(def_.image); !shown.ok()) return shown;
    if (auto titled = set_tooltip(def_.tooltip); !titled.ok()) return titled;
    if (auto built = set_menu(def_.menu); !built.ok()) return built;
    // One handler serves both presses and releases and tells them apart by the event type.
    g_signal_connect(icon_, "button-press-event", G_CALLBACK(&XembedTray::on_button), this);
    g_signal_connect(icon_, "button-release-event", G_CALLBACK(&XembedTray::on_button), this);
    g_signal_connect(icon_, "popup-menu", G_CALLBACK(&XembedTray::on_popup_menu), this);
    gtk_status_icon_set_visible(icon_, TRUE);
    return ok();
  }

  Status set_image(const RgbaImage& image) override {
    auto pixbuf = pixbuf_from(image);
    if (!pixbuf.ok()) return Error{pixbuf.error()};
    gtk_status_icon_set_from_pixbuf(icon_, pixbuf.value().get());
    return ok();
  }

  Status set_tooltip(const std::string& text) override {
    gtk_status_icon_set_tooltip_text(icon_, text.c_str());
    // The title names the icon's window for the tray and accessibility tools.
    gtk_status_icon_set_title(icon_, text.c_str());
    return ok();
  }

  Status set_menu(const MenuSpec& menu) override {
    // The callback keeps a copy of on_menu, not this, and ignores an empty one.
    menu_ = build_gtk_menu(menu, [on_menu = def_.on_menu](const std::string& id) {
      if (on_menu) on_menu(id);
    });
    return ok();
  }

 private:
  // The icon's rectangle in physical pixels. Before the tray has embedded and sized the icon
  // the geometry is missing or 1 x 1; the pointer's position stands in for it then.
  PhysicalRect icon_rect(const GdkEventButton* event) const {
    GdkRectangle area{};
    GdkScreen* screen = nullptr;
    // The geometry comes in logical pixels and the root window's scale turns it into physical
    // ones, e.g. 16×16 at 10,20 with scale 2 becomes 32×32 at 20,40.
    int scale = gdk_window_get_scale_factor(gdk_get_default_root_window());
    if (gtk_status_icon_is_embedded(icon_) && gtk_status_icon_get_geometry(icon_, &screen, &area, nullptr) &&
        area.width > 1 && area.height > 1) {
      return PhysicalRect{{area.x * scale, area.y * scale},
                          {static_cast<uint32_t>(area.width * scale), static_cast<uint32_t>(area.height * scale)}};
    }
    return rect_around_point(static_cast<int32_t>(event->x_root * scale), static_cast<int32_t>(event->y_root * scale));
  }

  static gboolean on_button(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    auto* tray = static_cast<XembedTray*>(self);
    auto button = button_of(event->button);
    // Double and triple presses come on top of the plain presses: not clicks of their own.
    if (!button || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)) return FALSE;
    // With the menu on left click, the press opens it and both press and release are swallowed, so
    // no left click is reported.
    if (*button == MouseButton::Left && tray->def_.menu_on_left_click) {
      if (event->type == GDK_BUTTON_PRESS) popup_at_pointer(tray->menu_.get(), reinterpret_cast<GdkEvent*>(event));
      return TRUE;
    }
    if (tray->def_.on_click) {
      // Every other button reports both halves: press as Down, release as Up.
      auto state = event->type == GDK_BUTTON_PRESS ? ButtonState::Down : ButtonState::Up;
      guard_callback("o clique no ícone", [&] {
        tray->def_.on_click(TrayClick{*button, state, tray->icon_rect(event)});
      });
    }
    return FALSE;  // the right press goes on to "popup-menu"
  }

  // Reached on a right click; gtk_get_current_event hands back a copy or null, which is why it is
  // freed after the popup.
  static void on_popup_menu(GtkStatusIcon*, guint, guint, gpointer self) {
    auto* tray = static_cast<XembedTray*>(self);
    GdkEvent* current = gtk_get_current_event();
    popup_at_pointer(tray->menu_.get(), current);
    if (current) gdk_event_free(current);
  }

  TrayDef def_;
  GtkStatusIcon* icon_;
  GtkMenuPtr menu_;
};

}  // namespace

Result<std::unique_ptr<TrayIcon>> create_xembed_tray(TrayDef def) {
  // No status icon is created when nothing could embed it.
  if (!tray_manager_present(gdk_screen_get_default())) return Error{"nenhuma bandeja do sistema disponível"};
  auto tray = std::make_unique<XembedTray>(std::move(def));
  if (auto started = tray->start(); !started.ok()) return Error{started.error()};
  return std::unique_ptr<TrayIcon>(std::move(tray));
}

}  // namespace kalvo::fw::gtk
