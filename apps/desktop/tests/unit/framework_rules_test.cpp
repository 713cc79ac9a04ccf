/*
 * Tests the framework's rule-keeping pieces: path lookup and content types in the compressed asset
 * table, the generated access list and its opener scope, single settlement of a Responder, the
 * router's checks before a command runs, and strict and lossy UTF-8. The asset tests build their
 * own table by brotli-compressing short texts, so each lookup also passes through decompression.
 * The router tests wrap a call with page_call, pass it through route_invocation with the shell's
 * access list, and read the settled Answer.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "framework/access_list.hpp"
#include "framework/asset_table.hpp"
#include "framework/router.hpp"
#include "framework/utf8.hpp"
#include "lib/shell/generated_config.hpp"
#include "support/shell_fixture.hpp"

namespace kalvo::test {
namespace {

// Compresses at quality 5 with the default window. size starts as the encoder's upper bound plus
// slack, and the encoder overwrites it with the bytes actually written, so the resize trims the
// buffer to the real stream.
std::vector<uint8_t> brotli(const std::string& text) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<uint8_t> out(size);
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Each Asset points into a buffer owned by storage and records the uncompressed length as its
// third field, so a Tables must outlive any AssetTable built from its files.
struct Tables {
  std::vector<std::vector<uint8_t>> storage;
  std::map<std::string, fw::Asset, std::less<>> files;
  void add(const std::string& key, const std::string& text) {
    storage.push_back(brotli(text));
    files[key] = fw::Asset{storage.back().data(), storage.back().size(), text.size()};
  }
};

// The cases set out the lookup rules. An empty path or "/" serves /index.html, and a query or
// fragment is ignored. An extensionless path finds a matching ".html" file or a folder index. A
// path that matches nothing falls back to /index.html as text/html, even under /assets.
TEST(AssetTable, LookupOrderAndContentTypes) {
  Tables t;
  t.storage.reserve(8);
  t.add("/index.html", "<!doctype html>shell");
  t.add("/assets/api-abc.js", "export const api = 1;");
  t.add("/assets/index-abc.css", "body{}");
  t.add("/docs.html", "docs");
  t.add("/guide/index.html", "guide");
  t.add("/manifest.webmanifest", "{}");
  fw::AssetTable table(t.files);
  struct Case {
    const char* request;
    const char* key;
    const char* type;
  } cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html?tray=1", "/index.html", "text/html"},
      {"/planos", "/index.html", "text/html"},
      {"/assets/api-abc.js", "/assets/api-abc.js", "text/javascript"},
      {"/assets/missing-zzz.js", "/index.html", "text/html"},
      {"/assets/index-abc.css#x", "/assets/index-abc.css", "text/css"},
      {"/docs", "/docs.html", "text/html"},
      {"/guide", "/guide/index.html", "text/html"},
      {"/manifest.webmanifest", "/manifest.webmanifest", "application/manifest+json"},
  };
  for (const auto& c : cases) {
    auto answer = table.answer(c.request);
    ASSERT_TRUE(answer) << c.request;
    EXPECT_EQ(answer->path, c.key) << c.request;
    EXPECT_EQ(answer->content_type, c.type) << c.request;
  }
  // The body is the decompressed text, so the brotli round trip must give back the exact source.
  auto script = table.answer("/assets/api-abc.js");
  EXPECT_EQ(std::string(script->body.begin(), script->body.end()), "export const api = 1;");
}

// Four bytes that are not a brotli stream, with a declared length of 10. The key matches "/", yet
// the answer is empty rather than a partial body.
TEST(AssetTable, CorruptEntryGivesNoAnswer) {
  static const uint8_t garbage[] = {1, 2, 3, 4};
  fw::AssetTable table({{"/index.html", fw::Asset{garbage, sizeof garbage, 10}}});
  EXPECT_FALSE(table.answer("/"));
}

// The count of 113 pins the size of the generated command list, so adding a command to the
// configuration changes this test. All four window labels share one grant and one set of refusals,
// and an unlisted label is refused even a granted command.
TEST(AccessList, ConfiguredGrantAndRefusals) {
  fw::AccessList acl = access_list();
  EXPECT_EQ(acl.commands.size(), 113u);
  for (const char* label : {"main", "tray", "toast", "quick"}) {
    for (const char* allowed : {"event|listen", "event|unlisten", "opener|open_url", "window|start_dragging",
                                "window|toggle_maximize", "window|set_focus", "notification|notify"})
      EXPECT_TRUE(acl.allows(label, allowed)) << label << " " << allowed;
    for (const char* refused : {"autostart|enable", "global-shortcut|register", "window|set_size", "window|show",
                                "window|hide", "window|close", "opener|open_path", "app|exit"})
      EXPECT_FALSE(acl.allows(label, refused)) << label << " " << refused;
  }
  EXPECT_FALSE(acl.allows("other", "event|listen"));
}

// The http, https, mailto and tel URLs pass, while file, javascript, ftp and the app's own scheme
// are refused. A leading space is enough to miss every allowed pattern. In glob_match a "*" spans
// any run of characters, but the final literal must still match the end.
TEST(AccessList, OpenerScope) {
  fw::AccessList acl = access_list();
  for (const char* url : {"https://example.org/a?b", "http://127.0.0.1:1/", "mailto:a@b.pt", "tel:+351"})
    EXPECT_TRUE(acl.may_open(url)) << url;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "kalvo://localhost/", " https://x"})
    EXPECT_FALSE(acl.may_open(url)) << url;
  EXPECT_TRUE(fw::glob_match("a*b*c", "a-b-b-c"));
  EXPECT_FALSE(fw::glob_match("a*b*c", "a-b-b-"));
}

// A Responder answers only once, so the second settle with "again" is ignored. An ok status
// answers true with null, and an error answers false with its text, even an empty one.
TEST(Responder, SettlesAStatusOnceWithNullOrItsErrorText) {
  struct Case {
    fw::Status status;
    bool ok;
    Json value;
  };
  const Case cases[] = {
      {fw::ok(), true, nullptr}, {fw::Error{"recusado"}, false, "recusado"}, {fw::Error{""}, false, ""}};
  for (const auto& c : cases) {
    int answers = 0;
    bool ok = false;
    Json value;
    fw::Responder responder([&](bool answered_ok, Json answered) {
      ++answers;
      ok = answered_ok;
      value = std::move(answered);
    });
    responder.settle(c.status);
    responder.settle(fw::Status(fw::Error{"again"}));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(value, c.value);
  }
}

// ACL refusals and unknown names are answered with their error texts. opener|open_url checks the
// URL against the scope before opening, so the refused file URL leaves opened_urls empty. A name
// the framework does not handle reaches handlers.command, which returns false to decline it and
// true once it has answered.
TEST(Router, FrameworkCommandsAreCheckedBeforeTheyRun) {
  auto app = make_shell_app();
  fw::Subscriptions subs;
  fw::Handlers handlers;
  int shell_calls = 0;
  handlers.command = [&](const fw::AppHandle&, fw::Invocation& call) {
    if (call.name != "desktop_info") return false;
    ++shell_calls;
    call.responder.resolve(nullptr);
    return true;
  };
  auto route = [&](const std::string& name, fw::Payload args, const std::string& label = "main") {
    Answer answer;
    fw::Invocation call = page_call(name, std::move(args), label, answer);
    fw::AppHandle handle = app;
    fw::route_invocation(handle, access_list(), subs, handlers, call);
    return answer;
  };
  EXPECT_EQ(route("autostart|enable", Json::object()).value, Json("Command autostart|enable not allowed by ACL"));
  EXPECT_EQ(route("window|set_size", Json::object()).value, Json("Command window|set_size not allowed by ACL"));
  EXPECT_EQ(route("Notify", Json::object()).value, Json("Command Notify not found"));
  EXPECT_EQ(route("opener|open_url", Json{{"url", "file:///etc/passwd"}}).value,
            Json("Not allowed to open url file:///etc/passwd"));
  EXPECT_TRUE(app->opened_urls().empty());
  EXPECT_TRUE(route("opener|open_url", Json{{"url", "https://kalvo.test/"}}).ok);
  EXPECT_EQ(app->opened_urls(), std::vector<std::string>{"https://kalvo.test/"});
  EXPECT_TRUE(route("desktop_info", Json::object(), "toast").ok);
  EXPECT_EQ(shell_calls, 1);

  // Subscriptions are kept per window label, so a listen from "toast" does not make "main" a
  // listener, and an unlisten removes it again.
  EXPECT_TRUE(route("event|listen", Json{{"event", "kalvo-toast"}}, "toast").ok);
  EXPECT_TRUE(subs.listens("toast", "kalvo-toast"));
  EXPECT_FALSE(subs.listens("main", "kalvo-toast"));
  EXPECT_TRUE(route("event|unlisten", Json{{"event", "kalvo-toast"}}, "toast").ok);
  EXPECT_FALSE(subs.listens("toast", "kalvo-toast"));
}

// handlers is empty here, so each answer comes from decoding the arguments of a framework command.
// The error text names the key and the command, and a bytes payload is refused where a keyed value
// is expected. The rejected notify raises no notification.
TEST(Router, FrameworkArgumentsGoThroughTheShellsDecoder) {
  auto app = make_shell_app();
  fw::Subscriptions subs;
  auto route = [&](const std::string& name, fw::Payload args) {
    Answer answer;
    fw::Invocation call = page_call(name, std::move(args), "main", answer);
    fw::AppHandle handle = app;
    fw::route_invocation(handle, access_list(), subs, fw::Handlers{}, call);
    return answer.value;
  };
  EXPECT_EQ(route("event|listen", Json::object()),
            Json("invalid args `event` for command `listen`: command listen missing required key event"));
  EXPECT_EQ(route("opener|open_url", Json{{"url", 5}}),
            Json("invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string"));
  EXPECT_EQ(route("event|emit_to", Json{{"target", "tray"}, {"event", nullptr}}),
            Json("invalid args `event` for command `emit_to`: invalid type: null, expected a string"));
  EXPECT_EQ(route("notification|notify", Json{{"title", "t"}, {"body", true}}),
            Json("invalid args `body` for command `notify`: invalid type: boolean `true`, expected a string"));
  EXPECT_EQ(route("event|unlisten", fw::Bytes{{1}}),
            Json("invalid args `event` for command `unlisten`: command unlisten expected a value for key event but "
                 "the IPC call used a bytes payload"));
  EXPECT_TRUE(app->notifications().empty());
}

// The cut sequence after "x" becomes one replacement, while the last input becomes two, which is
// the same subpart rule the engine tests check.
TEST(Utf8, StrictAndLossy) {
  EXPECT_TRUE(valid_utf8("Olá ⌥Espaço 😀"));
  for (std::string bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "abc\xE2\x82"})
    EXPECT_FALSE(valid_utf8(bad)) << bad;
  EXPECT_EQ(lossy_utf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(lossy_utf8("x\xE2\x82"), "x\xEF\xBF\xBD");  // a cut sequence is one replacement
  EXPECT_EQ(lossy_utf8("\xE0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kalvo::test
