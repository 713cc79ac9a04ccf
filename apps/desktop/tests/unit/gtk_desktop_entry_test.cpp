/*
 * Checks the desktop-entry helpers. quote_exec_argument wraps a path in double quotes and escapes
 * it in two layers. autostart_entry_text writes an autostart file whose Exec line adds --hidden
 * and whose Name value cannot start a new key.
 */
#include <gtest/gtest.h>

#include "framework/gtk/desktop_entry.hpp"

using namespace kalvo::fw::gtk;

// A quote, dollar or backquote gets a backslash, and then every backslash is doubled, so a lone
// backslash becomes four. A percent sign is doubled, a space stays inside the quotes, and a
// newline is written as backslash-n.
TEST(ExecQuoting, QuotesAndEscapesPerTheDesktopEntryRules) {
  struct Case {
    std::string path, exec;
  };
  for (const auto& c : std::vector<Case>{
           {"/usr/bin/kalvo", R"("/usr/bin/kalvo")"},
           {"/opt/My Apps/kalvo", R"("/opt/My Apps/kalvo")"},
           {"/a\"b", R"("/a\\"b")"},
           {"/a$b`c", R"("/a\\$b\\`c")"},
           {"/a\\b", R"("/a\\\\b")"},
           {"/100%/kalvo", R"("/100%%/kalvo")"},
           {"/a\nb", R"("/a\nb")"},
       }) {
    EXPECT_EQ(quote_exec_argument(c.path), c.exec) << c.path;
  }
}

TEST(AutostartEntry, LaunchesTheExecutableHidden) {
  EXPECT_EQ(autostart_entry_text("Kalvo", "/home/ana/.local/bin/kalvo app"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Kalvo\n"
            "Exec=\"/home/ana/.local/bin/kalvo app\" --hidden\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

// The leading space becomes \s and the newline becomes \n, so "x=1" stays inside the Name value
// and never starts a line.
TEST(AutostartEntry, NameCannotBreakTheFile) {
  auto text = autostart_entry_text(" K\nx=1", "/k");
  EXPECT_NE(text.find("Name=\\sK\\nx=1\n"), std::string::npos);
  EXPECT_EQ(text.find("\nx=1"), std::string::npos);
}
