/*
 * Builds native menus from a MenuSpec, either as a GtkMenu tree or as a dbusmenu tree, by walking
 * its nodes recursively. Both builders wrap the callback in one shared handler. Each item that has
 * an id gets the id and a copy of that handler attached as object data through tag, and its
 * activation signal goes to report. The returned smart pointers own the roots, and destroying a
 * root also frees the data attached to its items.
 */
#include "menu_gtk.hpp"

#include <libdbusmenu-glib/client.h>

#include "callback_guard.hpp"
#include "tray_pixels.hpp"

namespace kalvo::fw::gtk {
namespace {

constexpr const char* kIdKey = "kalvo-menu-id";
constexpr const char* kHandlerKey = "kalvo-menu-handler";

using SharedActivate = std::shared_ptr<const MenuActivate>;

// Each acting item holds the handler; `report` copies it and the id first, so a menu that its
// own activation rebuilds (and drops) stays valid until the call returns.
void report(GObject* item) {
  // The signal carries no user data: the id and handler are read back from the object itself, and
  // an item that was never tagged does nothing.
  auto* held = static_cast<SharedActivate*>(g_object_get_data(item, kHandlerKey));
  const char* id = static_cast<const char*>(g_object_get_data(item, kIdKey));
  if (!held || !id) return;
  SharedActivate handler = *held;
  std::string copy = id;
  // The handler runs through guard_callback with the copied id, not with the object's string.
  guard_callback("a ação do menu", [&] { (*handler)(copy); });
}

// Both values are freed by GObject when the item is finalized, so each item keeps the handler
// alive for as long as it exists.
void tag(GObject* item, const std::string& id, const SharedActivate& handler) {
  g_object_set_data_full(item, kIdKey, g_strdup(id.c_str()), g_free);
  g_object_set_data_full(item, kHandlerKey, new SharedActivate(handler),
                         [](gpointer p) { delete static_cast<SharedActivate*>(p); });
}

// ---- GTK ----

void append_gtk(GtkMenuShell* shell, const MenuNode& node, const SharedActivate& handler);

GtkWidget* gtk_item(const MenuNode& node, const SharedActivate& handler) {
  if (auto* item = std::get_if<MenuItem>(&node)) {
    GtkWidget* w = gtk_menu_item_new_with_label(item->text.c_str());
    gtk_widget_set_sensitive(w, item->enabled);
    if (!item->id.empty()) {
      tag(G_OBJECT(w), item->id, handler);
      // The unary plus turns the captureless lambda into the plain function pointer that
      // G_CALLBACK needs.
      g_signal_connect(w, "activate", G_CALLBACK(+[](GtkMenuItem* i, gpointer) { report(G_OBJECT(i)); }), nullptr);
    }
    return w;
  }
  if (auto* check = std::get_if<MenuCheckItem>(&node)) {
    GtkWidget* w = gtk_check_menu_item_new_with_label(check->text.c_str());
    // Set before connecting: "activate" also fires on a programmatic toggle.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), check->checked);
    gtk_widget_set_sensitive(w, check->enabled);
    if (!check->id.empty()) {
      tag(G_OBJECT(w), check->id, handler);
      g_signal_connect(w, "activate", G_CALLBACK(+[](GtkMenuItem* i, gpointer) { report(G_OBJECT(i)); }), nullptr);
    }
    return w;
  }
  // Separators are never tagged.
  if (std::holds_alternative<MenuSeparator>(node)) return gtk_separator_menu_item_new();
  // Any node that is not an item, a check item or a separator is taken as a submenu. Its children
  // are built recursively with the same handler.
  const auto& sub = std::get<MenuSubmenu>(node);
  GtkWidget* w = gtk_menu_item_new_with_label(sub.text.c_str());
  gtk_widget_set_sensitive(w, sub.enabled);
  GtkWidget* menu = gtk_menu_new();
  for (const auto& child : sub.children) append_gtk(GTK_MENU_SHELL(menu), child, handler);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(w), menu);
  return w;
}

void append_gtk(GtkMenuShell* shell, const MenuNode& node, const SharedActivate& handler) {
  // Each widget is shown before it is appended, so that showing the root menu later displays every
  // item in the tree.
  GtkWidget* w = gtk_item(node, handler);
  gtk_widget_show(w);
  gtk_menu_shell_append(shell, w);
}

// ---- dbusmenu ----

void append_dbusmenu(DbusmenuMenuitem* parent, const MenuNode& node, const SharedActivate& handler);

void on_dbusmenu_activated(DbusmenuMenuitem* item, guint, gpointer) { report(G_OBJECT(item)); }

DbusmenuMenuitem* dbusmenu_item(const MenuNode& node, const SharedActivate& handler) {
  DbusmenuMenuitem* mi = dbusmenu_menuitem_new();
  // The label text passes through dbusmenu_label before it is set as a property.
  auto labelled = [&](const std::string& text, bool enabled) {
    dbusmenu_menuitem_property_set(mi, DBUSMENU_MENUITEM_PROP_LABEL, dbusmenu_label(text).c_str());
    dbusmenu_menuitem_property_set_bool(mi, DBUSMENU_MENUITEM_PROP_ENABLED, enabled);
  };
  auto acting = [&](const std::string& id) {
    if (id.empty()) return;
    tag(G_OBJECT(mi), id, handler);
    g_signal_connect(mi, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(on_dbusmenu_activated), nullptr);
  };
  if (auto* item = std::get_if<MenuItem>(&node)) {
    labelled(item->text, item->enabled);
    acting(item->id);
  } else if (auto* check = std::get_if<MenuCheckItem>(&node)) {
    labelled(check->text, check->enabled);
    dbusmenu_menuitem_property_set(mi, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE, DBUSMENU_MENUITEM_TOGGLE_CHECK);
    dbusmenu_menuitem_property_set_int(
        mi, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
        check->checked ? DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED : DBUSMENU_MENUITEM_TOGGLE_STATE_UNCHECKED);
    acting(check->id);
  } else if (std::holds_alternative<MenuSeparator>(node)) {
    dbusmenu_menuitem_property_set(mi, DBUSMENU_MENUITEM_PROP_TYPE, DBUSMENU_CLIENT_TYPES_SEPARATOR);
  } else {
    const auto& sub = std::get<MenuSubmenu>(node);
    labelled(sub.text, sub.enabled);
    dbusmenu_menuitem_property_set(mi, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY, DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
    // Children are appended to this item itself, which makes it the submenu's container.
    for (const auto& child : sub.children) append_dbusmenu(mi, child, handler);
  }
  return mi;
}

void append_dbusmenu(DbusmenuMenuitem* parent, const MenuNode& node, const SharedActivate& handler) {
  DbusmenuMenuitem* mi = dbusmenu_item(node, handler);
  dbusmenu_menuitem_child_append(parent, mi);
  // The reference from dbusmenu_menuitem_new is dropped once the item has been appended, so the
  // parent becomes the item's holder and the whole tree goes with the root.
  g_object_unref(mi);
}

}  // namespace

void GtkMenuDeleter::operator()(GtkWidget* menu) const {
  // The widget is destroyed first, and then the reference taken by g_object_ref_sink in
  // build_gtk_menu is released.
  gtk_widget_destroy(menu);
  g_object_unref(menu);
}

GtkMenuPtr build_gtk_menu(const MenuSpec& spec, MenuActivate on_activate) {
  // One handler is shared by every item in this menu.
  auto handler = std::make_shared<const MenuActivate>(std::move(on_activate));
  GtkWidget* menu = gtk_menu_new();
  // This sinks the floating reference, so the GtkMenuPtr owns exactly one reference, which the
  // deleter releases.
  g_object_ref_sink(menu);
  for (const auto& node : spec) append_gtk(GTK_MENU_SHELL(menu), node, handler);
  return GtkMenuPtr(menu);
}

DbusmenuPtr build_dbusmenu(const MenuSpec& spec, MenuActivate on_activate) {
  auto handler = std::make_shared<const MenuActivate>(std::move(on_activate));
  // The root is an unlabelled item, and only its children are shown as the menu.
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  for (const auto& node : spec) append_dbusmenu(root, node, handler);
  return DbusmenuPtr(root);
}

void popup_at_pointer(GtkWidget* menu, const GdkEvent* trigger) { gtk_menu_popup_at_pointer(GTK_MENU(menu), trigger); }

}  // namespace kalvo::fw::gtk
