/*
 * Drives the real dispatcher on a shell app. It covers argument decoding and its rejection texts,
 * exact command names, optional and numeric arguments, update commands answered from the runtime,
 * bodies that throw, and desktop_info's key order. Runtime answers appear only after run_spawned
 * runs the queued tasks.
 */
#include <gtest/gtest.h>

#include "support/shell_fixture.hpp"
#include "updates/update_commands.hpp"

namespace kalvo::test {

namespace {

struct RejectionCase {
  const char* command;
  const char* args;  // JSON text
  const char* text;
};

TEST(Dispatcher, RejectsBadArgumentsWithTheDecodersWords) {
  // Each text names the first argument that failed, plus the decoder's reason; a non-object
  // payload such as [1] reads as missing every key.
  const RejectionCase cases[] = {
      {"agent_send", "{}",
       "invalid args `line` for command `agent_send`: command agent_send missing required key line"},
      {"agent_send", "[1]",
       "invalid args `line` for command `agent_send`: command agent_send missing required key line"},
      {"panel_resize", R"({"height":"300"})",
       "invalid args `height` for command `panel_resize`: invalid type: string \"300\", expected f64"},
      {"panel_resize", R"({"height":null})",
       "invalid args `height` for command `panel_resize`: invalid type: null, expected f64"},
      {"open_main", R"({"botId":5})",
       "invalid args `botId` for command `open_main`: invalid type: integer `5`, expected a string"},
      {"set_traffic_lights", R"({"visible":null})",
       "invalid args `visible` for command `set_traffic_lights`: invalid type: null, expected a boolean"},
      {"set_traffic_lights", "{}",
       "invalid args `visible` for command `set_traffic_lights`: command set_traffic_lights missing required key "
       "visible"},
      {"notify", R"({"body":"b"})",
       "invalid args `title` for command `notify`: command notify missing required key title"},
      {"notify", R"({"title":"t","body":"b","botId":[]})",
       "invalid args `botId` for command `notify`: invalid type: sequence, expected a string"},
      {"tray_action", R"({"id":{"a":1}})",
       "invalid args `id` for command `tray_action`: invalid type: map, expected a string"},
      {"quick_say", R"({"text":true})",
       "invalid args `text` for command `quick_say`: invalid type: boolean `true`, expected a string"},
      {"toast_resize", R"({"height":"a\"b\n"})",
       "invalid args `height` for command `toast_resize`: invalid type: string \"a\\\"b\\n\", expected f64"},
  };
  auto app = make_shell_app();
  for (const auto& c : cases) {
    Answer answer = call_command(app, c.command, Json::parse(c.args));
    EXPECT_TRUE(answer.found) << c.command;
    ASSERT_TRUE(answer.answered) << c.command;
    EXPECT_FALSE(answer.ok) << c.command << " " << c.args;
    EXPECT_EQ(answer.value, Json(c.text)) << c.command << " " << c.args;
  }
}

TEST(Dispatcher, BytesPayloadIsRefusedForTheFirstParameter) {
  auto app = make_shell_app();
  // Bytes cannot supply the named key text, so the call is rejected naming that parameter.
  Answer answer = call_command(app, "quick_say", fw::Bytes{{1, 2, 3}});
  EXPECT_EQ(answer.value,
            Json("invalid args `text` for command `quick_say`: command quick_say expected a value for key "
                 "text but the IPC call used a bytes payload"));
}

TEST(Dispatcher, NamesAreExactAndCaseSensitive) {
  auto app = make_shell_app();
  // Case, hyphens and a trailing space all miss; names match byte for byte.
  for (const char* name : {"Notify", "notify ", "desktop-info", "", "DESKTOP_INFO"})
    EXPECT_FALSE(call_command(app, name, Json::object()).found) << name;
  // The table holds 24 commands; adding or removing one changes this count.
  EXPECT_EQ(command_names().size(), 24u);
}

TEST(Dispatcher, OptionalArgumentsAcceptMissingNullAndNonObjects) {
  auto app = make_shell_app();
  // A missing, null, empty or extra-keyed botId is accepted, and payloads that are not objects
  // count as having no keys.
  for (const char* args : {"{}", R"({"botId":null})", "[]", "7", R"({"botId":"","extra":1})"}) {
    Answer answer = call_command(app, "open_main", Json::parse(args));
    EXPECT_TRUE(answer.ok) << args;
  }
  // meta takes any value, a number included.
  EXPECT_TRUE(call_command(app, "notify", Json::parse(R"({"title":"t","body":"b","meta":7,"x":"y"})")).ok);
}

TEST(Dispatcher, IntegersAreNumbers) {
  auto app = make_shell_app();
  // Both an integer and a fractional height decode as f64.
  EXPECT_TRUE(call_command(app, "panel_resize", Json::parse(R"({"height":300})")).ok);
  EXPECT_TRUE(call_command(app, "panel_resize", Json::parse(R"({"height":300.5})")).ok);
}

// Answered by a runtime task, after the call has returned.
TEST(Dispatcher, UpdatesAnswerOnTheRuntime) {
  auto app = make_shell_app();
  fw::AppHandle handle = app;
  // Three rounds on one app, each expected to answer afresh with the same results.
  for (int i = 0; i < 3; ++i) {
    Answer check, install;
    fw::Invocation check_call = page_call("check_update", Json::object(), "main", check);
    fw::Invocation install_call = page_call("install_update", Json::object(), "main", install);
    // dispatch_command reports the command as found even though its answer is still pending.
    ASSERT_TRUE(dispatch_command(handle, check_call));
    ASSERT_TRUE(dispatch_command(handle, install_call));
    EXPECT_FALSE(check.answered || install.answered);
    // Two tasks run, one per command, and each delivers its answer.
    EXPECT_EQ(app->run_spawned(), 2u);
    ASSERT_TRUE(check.answered && install.answered);
    EXPECT_TRUE(check.ok);
    // The check answers null even though the lookup found nothing.
    EXPECT_TRUE(check.value.is_null());
    EXPECT_FALSE(install.ok);
    // This is kNoInstallerText, passed through from apply_update as the rejection.
    EXPECT_EQ(install.value, Json("As atualizações automáticas só existem nas versões instaladas."));
  }
}

// A runtime body that throws is answered all the same, with the error's text, and seen on
// standard error; an exception of no standard kind gets a plain word.
TEST(Dispatcher, ARuntimeCommandThatThrowsIsRejectedAndWritesItsLine) {
  struct Case {
    std::function<CommandResult(const AppHandle&)> body;
    const char* text;
  };
  const Case cases[] = {
      {[](const AppHandle&) -> CommandResult { throw std::runtime_error("disco cheio"); }, "disco cheio"},
      {[](const AppHandle&) -> CommandResult { throw 3; }, "erro desconhecido"},
  };
  for (const auto& c : cases) {
    auto app = make_shell_app();
    fw::AppHandle handle = app;
    Answer answer;
    fw::Invocation call = page_call("check_update", Json::object(), "main", answer);
    // on_runtime wraps the body as a command that only queues it; the answer comes when
    // run_spawned runs the task.
    on_runtime(c.body)(handle, call);
    // Capture starts after dispatch, so only the task's output is compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(app->run_spawned(), 1u);
    // The line names the invocation's command, check_update, whatever the body is.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("kalvo: o comando check_update falhou: ") + c.text + "\n");
    ASSERT_TRUE(answer.answered);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, Json(c.text));
  }
}

TEST(Dispatcher, InstallUpdateAnswersWithWhatTheInstallerReports) {
  struct Case {
    fw::Status installed;
    bool ok;
    Json value;
  };
  // A success answers null; a failed Status answers with its error text.
  const Case cases[] = {{fw::ok(), true, nullptr}, {fw::Error{"disco cheio"}, false, "disco cheio"}};
  for (const auto& c : cases) {
    UpdateSource source;
    source.install = [&c](const AppHandle&) { return c.installed; };
    auto app = make_shell_app();
    fw::AppHandle handle = app;
    Answer answer;
    fw::Invocation call = page_call("install_update", Json::object(), "main", answer);
    // Only the command whose name matches is invoked, and it uses the test's install step in place
    // of apply_update.
    for (const Command& command : update_commands(source))
      if (command.name == call.name) command.body(handle, call);
    app->run_spawned();
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.value, c.value);
  }
}

TEST(Dispatcher, DesktopInfoListsItsKeysInByteOrder) {
  auto app = make_shell_app();
  // Both flags are set so the answer shows true values beside the defaults.
  app->state<Flags>().tray_ok = true;
  app->state<Flags>().autostart = true;
  Answer answer = call_command(app, "desktop_info", Json::object());
  ASSERT_TRUE(answer.ok);
  // Keys come out sorted by bytes, not in insertion order; the shortcut label is UTF-8 text.
  EXPECT_EQ(
      answer.value.dump(),
      R"({"autostart":true,"panel":false,"shortcut":"⌥Espaço","toast":false,"tray":true,"updates":false,"version":"0.1.0"})");
}

}  // namespace
}  // namespace kalvo::test
