/*
 * Grabs Alt+Space on the X11 root window for the whole display and turns its key events into calls
 * of one handler. grab_quick_shortcut finds the space key's code and the modifier bits that Num
 * Lock and Scroll Lock map to. It grabs Alt alone and with each mix of the lock bits, then puts a
 * GDK filter on the root window that reads the matching events. The filter passes presses and
 * releases through KeyRepeatFilter, so the handler sees one Pressed and one Released per stroke. A
 * later call removes the earlier filter and grab first; if the new grab fails, no grab remains.
 */
#include "callback_guard.hpp"
#include "facilities_gtk.hpp"
#include "key_grab_rules.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#undef Status  // Xlib's macro would rename the framework's Status

#include <memory>

namespace kalvo::fw::gtk {
namespace {

struct Grab {
  Display* display = nullptr;
  ::Window root = 0;
  KeyCode keycode = 0;
  std::vector<unsigned> masks;
  unsigned lock_masks = 0;
  KeyRepeatFilter repeat;
  std::function<void(ShortcutState)> handler;
};

// One grab per process, living until exit: the filter on the root window points at it.
std::unique_ptr<Grab>& current_grab() {
  static std::unique_ptr<Grab> grab;
  return grab;
}

// Finds the first of the eight modifier map rows that holds the keysym's key and returns that
// row's bit, for example row 4 giving 1u << 4. It returns 0 when the keysym has no key or its key
// is in no row.
unsigned modifier_mask_of(Display* display, KeySym keysym) {
  KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned mask = 0;
  for (int mod = 0; mod < 8 && mask == 0; ++mod)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[mod * map->max_keypermod + k] == code) {
        mask = 1u << mod;
        break;
      }
  XFreeModifiermap(map);
  return mask;
}

// The next queued event is a press of the same key at the same time: a non-detectable repeat.
bool press_follows(Display* display, const XKeyEvent& release) {
  if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(display, &next);
  return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* grab = static_cast<Grab*>(data);
  auto* event = static_cast<XEvent*>(native);
  if ((event->type != KeyPress && event->type != KeyRelease) || event->xkey.keycode != grab->keycode)
    return GDK_FILTER_CONTINUE;
  std::optional<ShortcutState> state;
  if (event->type == KeyPress) {
    constexpr unsigned kModifiers =
        ShiftMask | LockMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    // Lock bits are dropped before comparing, so Caps Lock or Num Lock still count as a plain Alt
    // press. Any other modifier next to Alt, as in Ctrl+Alt+Space, sends the event on to GDK
    // without counting it.
    if ((event->xkey.state & kModifiers & ~grab->lock_masks) != Mod1Mask) return GDK_FILTER_CONTINUE;
    state = grab->repeat.press();
  } else {
    // The release counts whatever the modifiers are by then: Alt may have gone up first.
    state = grab->repeat.release(press_follows(grab->display, event->xkey));
  }
  if (state && grab->handler) guard_callback("o atalho", [&] { grab->handler(*state); });
  // A matched event is kept from GDK even when the repeat filter swallowed it, so the page never
  // sees the grabbed key.
  return GDK_FILTER_REMOVE;
}

std::string x_error_text(Display* display, int code) {
  if (code == BadAccess) return "BadAccess (tecla já em uso por outra aplicação)";
  char text[256] = {};
  XGetErrorText(display, code, text, sizeof text);
  return text;
}

void ungrab(GdkDisplay* gdk_display, const Grab& grab) {
  gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned mask : grab.masks) XUngrabKey(grab.display, grab.keycode, mask, grab.root);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
}

}  // namespace

Status grab_quick_shortcut(std::function<void(ShortcutState)> handler) {
  GdkDisplay* gdk_display = gdk_display_get_default();
  if (!gdk_display || !GDK_IS_X11_DISPLAY(gdk_display)) return Error{"o ecrã não é X11"};
  auto grab = std::make_unique<Grab>();
  grab->display = GDK_DISPLAY_XDISPLAY(gdk_display);
  grab->root = DefaultRootWindow(grab->display);
  grab->keycode = XKeysymToKeycode(grab->display, XK_space);
  if (grab->keycode == 0) return Error{"a tecla de espaço não está no teclado"};
  // Caps Lock's bit is always listed. The Num Lock and Scroll Lock bits can be 0 when the key is
  // unmapped, and modifier_variants skips those.
  std::vector<unsigned> locks{LockMask, modifier_mask_of(grab->display, XK_Num_Lock),
                              modifier_mask_of(grab->display, XK_Scroll_Lock)};
  for (unsigned m : locks) grab->lock_masks |= m;
  grab->masks = modifier_variants(Mod1Mask, locks);
  grab->handler = std::move(handler);
  // GDK asks for this too; without it held keys arrive as release and press pairs.
  XkbSetDetectableAutoRepeat(grab->display, True, nullptr);

  auto& slot = current_grab();
  // The old filter goes before the old Grab is freed, because the filter holds a raw pointer to
  // it.
  if (slot) {
    gdk_window_remove_filter(gdk_get_default_root_window(), filter, slot.get());
    ungrab(gdk_display, *slot);
    slot.reset();
  }

  gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned mask : grab->masks)
    XGrabKey(grab->display, grab->keycode, mask, grab->root, False, GrabModeAsync, GrabModeAsync);
  // The trap holds the first X error from all the grabs. BadAccess means another client already
  // holds that combination.
  int error = gdk_x11_display_error_trap_pop(gdk_display);
  if (error != 0) {
    // Undoes whichever combinations did succeed. The earlier grab was released above, so the app
    // is left with no shortcut at all.
    ungrab(gdk_display, *grab);
    return Error{x_error_text(grab->display, error)};
  }
  // The filter gets a raw pointer, and the slot keeps the Grab alive until the next call or until
  // exit.
  gdk_window_add_filter(gdk_get_default_root_window(), filter, grab.get());
  slot = std::move(grab);
  return ok();
}

}  // namespace kalvo::fw::gtk
