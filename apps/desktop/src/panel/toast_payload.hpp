#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/json.hpp"

namespace kalvo {

// The members of `meta` (when it is an object) with title, body and botId set over them,
// and an id: meta's own when it has one, else the decimal text of `now_ms`. Members are
// written in ascending order of their names.
Json toast_payload(const std::string& title, const std::string& body, const std::optional<std::string>& bot_id,
                   const Json& meta, int64_t now_ms);

// Milliseconds since the Unix epoch on the wall clock, 0 before it.
int64_t unix_time_ms();

}  // namespace kalvo
