// The StatusNotifierItem on a real session bus (ctest runs this under dbus-run-session and
// Xvfb): a watcher that comes back after a panel restart and refuses the item is reported.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/gtk/tray_sni.hpp"

namespace kalvo::fw::gtk {
namespace {

// The bus name the tray registers with; each FakeWatcher asks to own it.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
// Introspection for only the registration method, so the fake serves nothing else.
constexpr const char* kWatcherXml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
    "</interface></node>";

// A watcher on a connection of its own, served by a thread with its own main context: the
// tray calls it synchronously from this thread.
class FakeWatcher {
 public:
  explicit FakeWatcher(bool refuse) : refuse_(refuse) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    // ready lives on the constructor's stack; the wait below keeps it alive until the thread has
    // set it.
    std::atomic<bool> ready{false};
    thread_ = std::thread([this, &ready] {
      // With this context as the thread default, the connection and the registered object dispatch
      // on this thread's loop and not on the context the test spins.
      g_main_context_push_thread_default(context_);
      connect();
      ready = true;
      g_main_loop_run(loop_);
      if (connection_) {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
      }
      g_main_context_pop_thread_default(context_);
    });
    while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Closing its connection drops the name, as a panel that quits does.
  ~FakeWatcher() {
    // Quitting lets the thread close and release its connection before join returns, so the name
    // is gone once the destructor ends.
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  bool owns_name() const { return owns_name_; }
  int registrations() const { return registrations_; }

 private:
  void connect() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // This is a private connection and not the shared session bus, so closing it drops the name
    // without touching the connection the tray uses.
    connection_ =
        g_dbus_connection_new_for_address_sync(address,
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    g_free(address);
    // On failure owns_name_ stays false, and the test's assertion catches that.
    if (!connection_) return;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
    // Static so the table outlives this call; only the method-call slot is filled.
    static const GDBusInterfaceVTable vtable = {&FakeWatcher::on_method, nullptr, nullptr, {}};
    // Passing this as user data lets the static on_method reach the instance's counter and its
    // refuse_ flag.
    g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node->interfaces[0], &vtable, this,
                                      nullptr, nullptr);
    g_dbus_node_info_unref(node);
    // DO_NOT_QUEUE makes a watcher that cannot own the name at once fail instead of waiting in
    // line.
    GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", kWatcher, 4u /* DO_NOT_QUEUE */),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply) return;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    // 1 is the bus's primary-owner reply; any other code leaves owns_name_ false.
    owns_name_ = result == 1;
  }

  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                        GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeWatcher*>(data);
    // Counted before answering, so a refused call still counts as a registration.
    ++self->registrations_;
    if (self->refuse_)
      g_dbus_method_invocation_return_dbus_error(invocation, "org.kde.StatusNotifierWatcher.Error.Refused",
                                                 "item recusado");
    else
      g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  const bool refuse_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
  // Atomic because the serving thread writes these while the test thread reads them.
  std::atomic<bool> owns_name_{false};
  std::atomic<int> registrations_{0};
};

// Runs this thread's main context until `done` or five seconds have passed.
template <typename Done>
bool spin_until(Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    // A non-blocking iteration of the default context lets the tray's own bus callbacks run on
    // this thread; the sleep keeps the loop from spinning hot.
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

TEST(SniTray, AWatcherThatRefusesTheItemAfterARestartIsReportedOnStandardError) {
  // The tray needs GTK, and GTK needs a display, here Xvfb.
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display";
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr) << "needs a session bus";

  auto first = std::make_unique<FakeWatcher>(false);
  ASSERT_TRUE(first->owns_name());
  TrayDef def;
  // One opaque black pixel, 1 by 1, which is enough for a valid icon.
  def.image = {{0, 0, 0, 255}, 1, 1};
  def.tooltip = "Kalvo";
  auto tray = create_sni_tray(bus, def);
  ASSERT_TRUE(tray.ok()) << tray.error();
  // Creating the tray registers once with the watcher that already holds the name.
  EXPECT_EQ(first->registrations(), 1);
  first.reset();

  // Capture starts only after the first watcher is gone, so only the re-registration's output is
  // checked.
  testing::internal::CaptureStderr();
  // The second watcher takes the freed name and refuses, so the tray's new registration fails.
  FakeWatcher second(true);
  ASSERT_TRUE(second.owns_name());
  // The item registers from the name watch's callback, which writes the line before it returns.
  EXPECT_TRUE(spin_until([&] { return second.registrations() == 1; }));
  // Both the fixed prefix and the watcher's own error message must appear in what was written.
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("kalvo: o ícone não voltou à bandeja: "), std::string::npos) << written;
  EXPECT_NE(written.find("item recusado"), std::string::npos) << written;
  g_object_unref(bus);
}

}  // namespace
}  // namespace kalvo::fw::gtk
