#pragma once
// Native menus: a MenuSpec becomes a GtkMenu (the XEmbed icon's menu and the menu an SNI icon
// pops up itself) or a dbusmenu tree (the menu an SNI host shows).
#include <gtk/gtk.h>
#include <libdbusmenu-glib/menuitem.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/facilities.hpp"

namespace kalvo::fw::gtk {

// Receives the id of a chosen item, on the main thread.
using MenuActivate = std::function<void(const std::string& id)>;

struct GtkMenuDeleter {
  void operator()(GtkWidget* menu) const;
};
using GtkMenuPtr = std::unique_ptr<GtkWidget, GtkMenuDeleter>;

struct DbusmenuDeleter {
  void operator()(DbusmenuMenuitem* root) const { g_object_unref(root); }
};
using DbusmenuPtr = std::unique_ptr<DbusmenuMenuitem, DbusmenuDeleter>;

// Labels are plain text: an underscore shows as itself. Items without an id, separators and
// submenu headers report nothing; insensitive items cannot be chosen.
GtkMenuPtr build_gtk_menu(const MenuSpec& spec, MenuActivate on_activate);
DbusmenuPtr build_dbusmenu(const MenuSpec& spec, MenuActivate on_activate);

// Pops the menu up at the pointer; `trigger` is the button event that asked for it, if any.
void popup_at_pointer(GtkWidget* menu, const GdkEvent* trigger);

}  // namespace kalvo::fw::gtk
