/*
 * Builds a toast's JSON by merging the meta members under the fixed title, body and botId, adding
 * an id, and ordering the members by name.
 */
#include "toast_payload.hpp"

#include <chrono>
#include <map>

namespace kalvo {

Json toast_payload(const std::string& title, const std::string& body, const std::optional<std::string>& bot_id,
                   const Json& meta, int64_t now_ms) {
  std::map<std::string, Json> members;  // byte order of the names
  if (meta.is_object())
    for (auto it = meta.begin(); it != meta.end(); ++it) members[it.key()] = it.value();
  members["title"] = title;
  members["body"] = body;
  members["botId"] = bot_id ? Json(*bot_id) : Json(nullptr);
  // try_emplace keeps meta's own id; only when there is none does the time text become the id.
  members.try_emplace("id", std::to_string(now_ms));
  Json payload = Json::object();
  for (auto& [name, value] : members) payload[name] = std::move(value);
  return payload;
}

int64_t unix_time_ms() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // A wall clock set before the epoch gives 0 instead of a negative time.
  return ms < 0 ? 0 : ms;
}

}  // namespace kalvo
