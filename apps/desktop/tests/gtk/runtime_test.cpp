// The GTK backend's runtime on a real GLib main loop: timers come from the loop, not from
// sleeping workers, and a task that throws is written out while its thread keeps serving.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/gtk/gtk_app.hpp"
#include "framework/gtk/main_dispatch.hpp"
#include "framework/gtk/worker_pool.hpp"
#include "framework/run_later.hpp"

namespace kalvo::fw::gtk {
namespace {

using std::chrono::milliseconds;

// Four long timers set first no longer hold back a shorter one set after them: it fires first,
// and runtime work is not queued behind them either.
TEST(GtkRuntime, TimersAreTheLoopsOwnAndKeepTheirOrderWhateverCameBefore) {
  auto app = std::make_shared<GtkApp>(Context{}, Handlers{}, BuildOptions{});
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::vector<std::string> fired;
  auto note = [&fired, loop](const char* what) {
    fired.push_back(what);
    if (fired.size() == 6) g_main_loop_quit(loop);
  };
  for (int i = 0; i < 4; ++i) run_later(app, milliseconds(400), [&note](const AppHandle&) { note("long"); });
  run_later(app, milliseconds(250), [&note](const AppHandle&) { note("short"); });
  App* runtime = app.get();
  app->spawn([&note, runtime] { runtime->run_on_main([&note] { note("task"); }); });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  EXPECT_EQ(fired, (std::vector<std::string>{"task", "short", "long", "long", "long", "long"}));
}

TEST(GtkRuntime, AThrowingTaskIsWrittenOutAndItsThreadServesOn) {
  testing::internal::CaptureStderr();
  bool next_ran = false;
  {
    WorkerPool pool(1);
    ASSERT_TRUE(pool.spawn([] { throw std::runtime_error("sem disco"); }));
    ASSERT_TRUE(pool.spawn([&next_ran] { next_ran = true; }));
    for (int i = 0; i < 500 && !next_ran; ++i) g_usleep(10000);
  }
  MainDispatch dispatch;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  dispatch.post([] { throw 5; });
  dispatch.post([loop] { g_main_loop_quit(loop); });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  EXPECT_TRUE(next_ran);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "kalvo: uma tarefa falhou: sem disco\nkalvo: uma tarefa falhou: erro desconhecido\n");
}

}  // namespace
}  // namespace kalvo::fw::gtk
