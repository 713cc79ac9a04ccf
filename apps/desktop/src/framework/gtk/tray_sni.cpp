/*
 * Exports the tray icon as a StatusNotifierItem on a session bus connection. SniTray registers an
 * object at /StatusNotifierItem that answers the item's properties and methods, exports its menu
 * at /MenuBar through a dbusmenu server, takes a per-process well-known name and registers that
 * name with the watcher. start must succeed before the tray is used; create_sni_tray drops the
 * tray when it fails, and the destructor undoes whichever steps left an id or a name behind.
 * Property reads come from the stored ARGB pixmap, the tooltip and the definition, while incoming
 * method calls either pop up the GTK menu or become click callbacks.
 */
#include "tray_sni.hpp"

#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include "callback_guard.hpp"
#include "framework/error_line.hpp"
#include "menu_gtk.hpp"
#include "tray_pixels.hpp"

namespace kalvo::fw::gtk {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
// Bound on every synchronous bus call below, so a silent bus makes the call fail with an error
// instead of blocking start indefinitely.
constexpr int kCallTimeoutMs = 5000;

// on_get_property answers each property listed here and on_method receives the four methods; start
// registers only interfaces[0], so this interface must stay the node's first child.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Takes ownership of the GError and frees it, so the caller must not use it afterwards; a null
// error still yields an Error carrying a fixed text.
Error take_error(GError* error) {
  std::string text = error ? error->message : "erro desconhecido";
  if (error) g_error_free(error);
  return Error{text};
}

// An empty a(iiay) array, for the pixmap slots the item never fills.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

class SniTray final : public TrayIcon {
 public:
  // Takes its own reference on the connection, dropped at the end of the destructor, so the
  // caller's reference may go at any time.
  SniTray(GDBusConnection* bus, TrayDef def) : bus_(G_DBUS_CONNECTION(g_object_ref(bus))), def_(std::move(def)) {}

  // The name watch is removed first, so its callback can no longer reach this object while the
  // rest is torn down.
  ~SniTray() override {
    if (watch_id_) g_bus_unwatch_name(watch_id_);
    if (registration_id_) g_dbus_connection_unregister_object(bus_, registration_id_);
    if (!bus_name_.empty()) {
      // No callback and no wait: the release goes out without the destructor blocking on the bus.
      g_dbus_connection_call(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "ReleaseName", g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                             -1, nullptr, nullptr, nullptr);
    }
    if (server_) g_object_unref(server_);
    g_object_unref(bus_);
  }

  // The image is checked before anything is registered, so a bad image fails with nothing to undo;
  // the object and menu server exist before the name is taken, so a host reading properties right
  // after registration gets answers.
  Status start() {
    if (auto stored = store_image(def_.image); !stored.ok()) return stored;
    tooltip_ = def_.tooltip;
    rebuild_menus(def_.menu);

    GError* error = nullptr;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
    if (!node) return take_error(error);
    // Static because GDBus keeps the vtable pointer for as long as the object stays registered;
    // the null set-property slot leaves every property read-only.
    static const GDBusInterfaceVTable vtable = {&SniTray::on_method, &SniTray::on_get_property, nullptr, {}};
    registration_id_ =
        g_dbus_connection_register_object(bus_, kItemPath, node->interfaces[0], &vtable, this, nullptr, &error);
    g_dbus_node_info_unref(node);
    if (!registration_id_) return take_error(error);

    server_ = dbusmenu_server_new(kMenuPath);
    dbusmenu_server_set_root(server_, menu_root_.get());

    // The pid plus a per-process counter keeps the names distinct: in process 4321 the first tray
    // is ...-4321-1 and a second one ...-4321-2.
    static int serial = 0;
    std::string name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    // Flag 4 asks not to be queued, so the reply reports right away whether the name was taken
    // rather than leaving the request waiting.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), 4u /* DBUS_NAME_FLAG_DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) return take_error(error);
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    // Any other result means another client has the name; bus_name_ stays empty, so the destructor
    // releases nothing.
    if (result != 1 /* PRIMARY_OWNER */) return Error{"o nome " + name + " já tem dono no barramento"};
    bus_name_ = name;

    // start fails here when no client owns the watcher name at this moment.
    if (auto registered = register_with_watcher(); !registered.ok()) return registered;
    // A panel that restarts brings a new watcher: register again with it.
    watch_id_ = g_bus_watch_name_on_connection(
        bus_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar* owner, gpointer self) {
          auto* tray = static_cast<SniTray*>(self);
          // A null owner means the watcher is gone. The callback also fires for the watcher
          // already registered with, and comparing unique names skips registering twice with it.
          if (!owner || tray->watcher_owner_ == owner) return;
          if (auto registered = tray->register_with_watcher(); !registered.ok())
            write_error_line("o ícone não voltou à bandeja: " + registered.error());
        },
        nullptr, this, nullptr);
    return ok();
  }

  // An invalid image leaves the previous pixmap in place and emits nothing; NewIcon only follows a
  // stored image.
  Status set_image(const RgbaImage& image) override {
    if (auto stored = store_image(image); !stored.ok()) return stored;
    return emit("NewIcon");
  }

  Status set_tooltip(const std::string& text) override {
    tooltip_ = text;
    return emit("NewToolTip");
  }

  // Relies on start having created server_; the new root replaces the old one on the same server,
  // so the Menu path stays valid.
  Status set_menu(const MenuSpec& menu) override {
    rebuild_menus(menu);
    dbusmenu_server_set_root(server_, menu_root_.get());
    return ok();
  }

 private:
  // rgba_to_argb_network rejects any buffer that is not width × height × 4 bytes, e.g. 100 bytes
  // for a 5×5 image, which needs 100, passes while 99 fails.
  Status store_image(const RgbaImage& image) {
    auto argb = rgba_to_argb_network(image.rgba, image.width, image.height);
    if (!argb)
      return Error{"imagem inválida: " + std::to_string(image.rgba.size()) + " bytes para " +
                   std::to_string(image.width) + "×" + std::to_string(image.height)};
    argb_ = std::move(*argb);
    width_ = image.width;
    height_ = image.height;
    return ok();
  }

  // Both menus come from one spec: the dbusmenu tree that hosts display, and a GTK menu popped up
  // locally. The callback holds a copy of on_menu rather than this, and ignores an empty one.
  void rebuild_menus(const MenuSpec& menu) {
    auto forward = [on_menu = def_.on_menu](const std::string& id) {
      if (on_menu) on_menu(id);
    };
    menu_root_ = build_dbusmenu(menu, forward);
    popup_menu_ = build_gtk_menu(menu, forward);
  }

  // The watcher's unique name is read first so the watch callback can tell a restarted watcher
  // from this one; watcher_owner_ is updated even when the registration call then fails.
  Status register_with_watcher() {
    GError* error = nullptr;
    GVariant* owner =
        g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetNameOwner", g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(s)"),
                                    G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!owner) return take_error(error);
    const gchar* unique = nullptr;
    // "&s" borrows the string from the variant, so it is copied into watcher_owner_ before the
    // variant is released.
    g_variant_get(owner, "(&s)", &unique);
    watcher_owner_ = unique;
    g_variant_unref(owner);
    GVariant* reply = g_dbus_connection_call_sync(bus_, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                                                  "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name_.c_str()),
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) return take_error(error);
    g_variant_unref(reply);
    return ok();
  }

  Status emit(const char* signal) {
    GError* error = nullptr;
    // A null destination broadcasts the signal; the New* signals carry no arguments.
    if (!g_dbus_connection_emit_signal(bus_, nullptr, kItemPath, kItemInterface, signal, nullptr, &error))
      return take_error(error);
    return ok();
  }

  // An empty argb_ yields an empty array, otherwise one pixmap of the stored size; width and
  // height are sent as signed 32-bit ints as the (iiay) type requires.
  GVariant* pixmaps() const {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    if (!argb_.empty()) {
      g_variant_builder_add(&builder, "(ii@ay)", static_cast<gint32>(width_), static_cast<gint32>(height_),
                            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb_.data(), argb_.size(), 1));
    }
    return g_variant_builder_end(&builder);
  }

  GVariant* property(const std::string& name) const {
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    // E.g. program name "kalvo" and tray id "main" give "kalvo-main"; without a program name "app"
    // stands in.
    if (name == "Id")
      return g_variant_new_string((std::string(g_get_prgname() ? g_get_prgname() : "app") + "-" + def_.id).c_str());
    if (name == "Title") return g_variant_new_string(g_get_application_name() ? g_get_application_name() : "");
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconPixmap") return pixmaps();
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
    // The tooltip sends no icon name, no pixmaps and no body: the text fills the title slot.
    if (name == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), tooltip_.c_str(), "");
    if (name == "ItemIsMenu") return g_variant_new_boolean(def_.menu_on_left_click);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    // Every name not matched above gets an empty string: IconName, IconThemePath, OverlayIconName,
    // AttentionIconName and AttentionMovieName.
    return g_variant_new_string("");  // the icon names: the pixmap is the icon
  }

  // The host reports whole activations, so each click arrives only as a release, with a 24-pixel
  // square centred on the reported point as the icon rectangle.
  void click(MouseButton button, gint x, gint y) {
    if (def_.on_click) def_.on_click(TrayClick{button, ButtonState::Up, rect_around_point(x, y)});
  }

  void method(const std::string& name, GVariant* params) {
    gint x = 0, y = 0;
    // Scroll returns before the unpacking because its arguments are (is), not (ii); its content is
    // ignored.
    if (name == "Scroll") return;
    g_variant_get(params, "(ii)", &x, &y);
    // With menu_on_left_click, Activate opens the same menu as ContextMenu; otherwise Activate is
    // a left click and SecondaryActivate a middle click.
    if (name == "ContextMenu" || (name == "Activate" && def_.menu_on_left_click)) {
      popup_at_pointer(popup_menu_.get(), nullptr);
    } else if (name == "Activate") {
      click(MouseButton::Left, x, y);
    } else if (name == "SecondaryActivate") {
      click(MouseButton::Middle, x, y);
    }
  }

  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method_name,
                        GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    // Answer first: the handler may run a nested loop (a menu) or take its time.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    guard_callback("o método do ícone", [&] { static_cast<SniTray*>(self)->method(method_name, params); });
  }

  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* property_name, GError**, gpointer self) {
    // GDBus takes the returned variant as the property's value.
    return static_cast<SniTray*>(self)->property(property_name);
  }

  GDBusConnection* bus_;
  TrayDef def_;
  std::vector<uint8_t> argb_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  std::string tooltip_;
  // Root of the exported dbusmenu tree, replaced by each rebuild_menus.
  DbusmenuPtr menu_root_;
  GtkMenuPtr popup_menu_;
  DbusmenuServer* server_ = nullptr;
  // Zero until registration succeeds, and the destructor tests it before unregistering.
  guint registration_id_ = 0;
  guint watch_id_ = 0;
  std::string bus_name_;
  // Unique bus name of the watcher last registered with, compared against new owners.
  std::string watcher_owner_;
};

}  // namespace

// Any failure of the call, a timeout included, counts as no watcher.
bool sni_watcher_present(GDBusConnection* bus) {
  GVariant* reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"),
                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// When start fails the unique_ptr destroys the tray on return, and its destructor undoes whatever
// start had set up.
Result<std::unique_ptr<TrayIcon>> create_sni_tray(GDBusConnection* bus, TrayDef def) {
  auto tray = std::make_unique<SniTray>(bus, std::move(def));
  if (auto started = tray->start(); !started.ok()) return Error{started.error()};
  return std::unique_ptr<TrayIcon>(std::move(tray));
}

}  // namespace kalvo::fw::gtk
