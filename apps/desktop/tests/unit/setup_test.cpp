// The set-up step on the fake backend: the order of its steps, its one standard-error line per
// failed piece with everything else still made, the exact "--hidden", and both hidden starts.
#include <gtest/gtest.h>

#include "lib/setup.hpp"
#include "lib/shell/states.hpp"
#include "support/shell_fixture.hpp"
#include "surfaces_fixture.hpp"

namespace kalvo::test {
namespace {

using Strings = std::vector<std::string>;

// The app as the framework hands it to set-up: the four states and the hidden main window.
std::shared_ptr<fw::fake::FakeApp> app_before_setup(Strings args = {"/usr/bin/kalvo"}) {
  // make_shell_app gives the app with the shell states. Only the main window is added here,
  // hidden, as set-up expects to find it.
  auto app = make_shell_app(std::move(args));
  fw::WindowDef main;
  main.label = "main";
  main.visible = false;
  EXPECT_TRUE(app->create_window(main).ok());
  return app;
}

// Runs set-up and gives back what it wrote to standard error.
std::string setup_output(const std::shared_ptr<fw::fake::FakeApp>& app) {
  // Standard error is captured only around setup_desktop, so the string holds set-up's lines
  // alone.
  testing::internal::CaptureStderr();
  setup_desktop(app);
  return testing::internal::GetCapturedStderr();
}

bool main_shown(const std::shared_ptr<fw::fake::FakeApp>& app) {
  // Shown means both that the window was made visible and that the visibility event went out.
  return app->window_state("main")->visible && !events_named(app, "kalvo-window-visible").empty();
}

TEST(Setup, RunsItsStepsInOrderAndWritesNothingWhenEverythingIsMade) {
  auto app = app_before_setup();
  EXPECT_EQ(setup_output(app), "");
  // Start at login is read before the tray is made. The main window's show comes before the quick
  // window, and the shortcut comes last.
  EXPECT_EQ(app->journal(), (Strings{"create main", "autostart?", "create tray", "tray", "create toast",
                                     "main unminimize", "main show", "main focus", "create quick", "shortcut"}));
  const Flags& flags = app->state<Flags>();
  EXPECT_TRUE(flags.panel_ok && flags.tray_ok && flags.toast_ok);
  EXPECT_FALSE(app->tray()->def.menu_on_left_click) << "the left click opens the panel";
  EXPECT_TRUE(app->shortcut_registered());
  // The three windows set-up creates all start hidden.
  for (const char* label : {"tray", "toast", "quick"}) EXPECT_FALSE(app->window_state(label)->visible) << label;
}

TEST(Setup, EachFailedPieceWritesItsLineAndTheRestIsStillMade) {
  struct Case {
    const char* failing;
    std::string line;
  } cases[] = {
      {"tray", "kalvo: não foi possível criar o painel da bandeja: failed to create window tray\n"},
      {"icon", "kalvo: sem ícone na bandeja: nenhuma bandeja\n"},
      {"toast", "kalvo: não foi possível criar a janela de avisos: failed to create window toast\n"},
      {"quick", "kalvo: não foi possível criar a janela rápida: failed to create window quick\n"},
      {"shortcut", "kalvo: atalho ⌥Espaço indisponível: BadAccess\n"},
  };
  // The icon and the shortcut fail through their own fake settings. Any other piece names a window
  // whose creation fails.
  auto fail = [](fw::fake::FakeApp& app, const std::string& piece) {
    if (piece == "icon")
      app.tray_failure = "nenhuma bandeja";
    else if (piece == "shortcut")
      app.shortcut_failure = "BadAccess";
    else
      app.failing_windows.insert(piece);
  };
  std::string all_lines;
  // This app takes every failure in turn, so its run at the end sees all five at once and must
  // write the five lines in step order.
  auto all = app_before_setup();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    auto app = app_before_setup();
    fail(*app, c.failing);
    fail(*all, c.failing);
    all_lines += c.line;
    EXPECT_EQ(setup_output(app), c.line);
    const Flags& flags = app->state<Flags>();
    // Only the flag of the failed piece drops, and each other flag stays set.
    EXPECT_EQ(flags.panel_ok.load(), c.failing != std::string("tray"));
    EXPECT_EQ(flags.tray_ok.load(), c.failing != std::string("icon"));
    EXPECT_EQ(flags.toast_ok.load(), c.failing != std::string("toast"));
    EXPECT_EQ(app->journal().back(), "shortcut") << "set-up went on to its last step";
    EXPECT_TRUE(main_shown(app));
    // When the icon itself failed there is no tray, so the check reads false, as the case expects.
    EXPECT_EQ(app->tray() && app->tray()->def.menu_on_left_click, c.failing == std::string("tray"))
        << "without the panel the left click opens the menu";
  }
  EXPECT_EQ(setup_output(all), all_lines) << "one line per failure, in the order of the steps";
  EXPECT_TRUE(main_shown(all));
}

TEST(Setup, AnUnreadableStartAtLoginCountsAsOffWithoutALine) {
  auto app = app_before_setup();
  // A failing read of the start-at-login setting writes nothing and leaves the flag off.
  app->autostart_failure = "sem acesso";
  EXPECT_EQ(setup_output(app), "");
  EXPECT_FALSE(app->state<Flags>().autostart.load());
  auto on = app_before_setup();
  on->autostart_on = true;
  setup_output(on);
  EXPECT_TRUE(on->state<Flags>().autostart.load());
}

TEST(Setup, OnlyTheExactHiddenArgumentWithAWorkingTrayKeepsTheMainWindowHidden) {
  struct Case {
    Strings args;
    bool tray_works;
    bool shown;
  } cases[] = {
      {{"/usr/bin/kalvo", "--hidden"}, true, false},
      {{"--hidden"}, true, false},  // the program path counts as an argument
      {{"/usr/bin/kalvo", "x", "--hidden", "y"}, true, false},
      {{"/usr/bin/kalvo", "--hidden"}, false, true},  // no icon to come back from
      {{"/usr/bin/kalvo", "--HIDDEN"}, true, true},
      {{"/usr/bin/kalvo", "--hidden=1"}, true, true},
      {{"/usr/bin/kalvo", " --hidden"}, true, true},
      {{"/usr/bin/kalvo", "-hidden"}, true, true},
      {{"/usr/bin/kalvo"}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + (c.tray_works ? " with a tray" : " without a tray"));
    auto app = app_before_setup(c.args);
    if (!c.tray_works) app->tray_failure = "nenhuma bandeja";
    setup_output(app);
    EXPECT_EQ(main_shown(app), c.shown);
    // A hidden start leaves the main window with no recorded operations at all.
    EXPECT_EQ(app->window_state("main")->ops.empty(), !c.shown);
    EXPECT_TRUE(app->window_state("quick")) << "set-up goes on after the main window's step";
  }
}

}  // namespace
}  // namespace kalvo::test
