#pragma once
// The snapshot of the agents that the main window sends, read strictly and written back.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/json.hpp"
#include "framework/result.hpp"

namespace kalvo {

struct TeamMember {
  std::string id;
  std::string name;
  std::string state;
  uint32_t unread = 0;
  uint32_t background = 0;
  std::string color;
  std::string status;
  bool operator==(const TeamMember&) const = default;
};

struct PendingApproval {
  std::string id;
  std::string title;
  bool question = false;
  bool operator==(const PendingApproval&) const = default;
};

// Plain values: a copy is a deep copy.
struct DesktopState {
  uint32_t unread = 0;
  uint32_t attention = 0;
  std::vector<TeamMember> team;
  std::vector<PendingApproval> approvals;
  bool operator==(const DesktopState&) const = default;
};

// A reader error is the JSON reader's description of the first problem it met.
// Each record reads from an object (unknown keys ignored) or from a sequence in field order.
fw::Result<DesktopState> deserialize_desktop_state(const Json& value);
fw::Result<std::vector<TeamMember>> deserialize_team(const Json& value);
fw::Result<std::vector<PendingApproval>> deserialize_approvals(const Json& value);

// Compact JSON with every field present, in declared order.
std::string serialize_desktop_state(const DesktopState& state);
// The same text as a JSON value, for command answers and event payloads.
Json desktop_state_value(const DesktopState& state);

}  // namespace kalvo
