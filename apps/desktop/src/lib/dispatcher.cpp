/*
 * Finds a page command by exact name across every area's table and runs its body with the call.
 * The merged map is built on first use and shared after that.
 */
#include "dispatcher.hpp"

#include <map>

#include "lib/engine/engine_commands.hpp"
#include "lib/info/info_commands.hpp"
#include "panel/panel_commands.hpp"
#include "tray/tray_commands.hpp"
#include "updates/update_commands.hpp"

namespace kalvo {

namespace {

// Every area's table under one exact, case-sensitive lookup.
const std::map<std::string, CommandBody, std::less<>>& all_commands() {
  // A static local is initialised once, even when the first calls come at the same time. emplace
  // keeps the first body when two tables share a name, so table order decides.
  static const auto all = [] {
    std::map<std::string, CommandBody, std::less<>> by_name;
    for (const CommandTable& table :
         {engine_commands(), info_commands(), panel_commands(), tray_commands(), update_commands()})
      for (const Command& command : table) by_name.emplace(command.name, command.body);
    return by_name;
  }();
  return all;
}

}  // namespace

bool dispatch_command(const fw::AppHandle& app, fw::Invocation& call) {
  const auto& all = all_commands();
  auto it = all.find(call.name);
  if (it == all.end()) return false;
  // The body answers the call itself; true only means the name was found.
  it->second(app, call);
  return true;
}

std::vector<std::string> command_names() {
  std::vector<std::string> names;
  for (const auto& [name, _] : all_commands()) names.push_back(name);
  return names;
}

}  // namespace kalvo
