// Strict reading of the desktop state: each field takes exactly one JSON kind, and the
// first problem rejects the whole record.
#include <array>
#include <optional>

#include "desktop_state.hpp"
#include "framework/json_decode.hpp"

namespace kalvo {

namespace {

using Problem = std::optional<std::string>;

// One field rule: the key matched in the object form, and a reader that decodes a JSON value into
// the record, giving back the decoder's reason on failure or nothing on success.
template <typename R>
struct Field {
  const char* name;
  Problem (*read)(const Json& value, R& record);
};

// The fields are listed in declared order, which is also the position each one takes in the
// sequence form. Only the first `required` of them must be given.
template <typename R, size_t N>
struct Rules {
  const char* name;         // "struct TeamMember"
  const char* length_text;  // what a too-short sequence is expected to be
  size_t required;          // the first fields that must be given
  std::array<Field<R>, N> fields;
};

// Moves a decoded value into the record's member, or hands back the decoder's reason.
template <typename R, typename T, T R::*Member, auto Decode>
Problem member(const Json& value, R& record) {
  auto decoded = Decode(value);
  if (!decoded.ok()) return decoded.error();
  record.*Member = std::move(decoded).value();
  return std::nullopt;
}

template <typename R, size_t N>
fw::Result<R> read_record(const Json& value, const Rules<R, N>& rules) {
  R record{};
  // Object form: each key is compared with the field names and an unknown key is passed over. The
  // first value that fails to decode rejects the whole record at once.
  if (value.is_object()) {
    std::array<bool, N> given{};
    for (auto it = value.begin(); it != value.end(); ++it) {
      for (size_t i = 0; i < N; ++i) {
        if (it.key() != rules.fields[i].name) continue;
        if (auto problem = rules.fields[i].read(it.value(), record)) return fw::Error{*problem};
        given[i] = true;
        break;
      }
    }
    // Only the leading required fields are checked for presence, so an absent later field keeps
    // its default value.
    for (size_t i = 0; i < rules.required; ++i)
      if (!given[i]) return fw::Error{fw::decode::missing_field(rules.fields[i].name)};
    return record;
  }
  // Sequence form: element i goes to field i. Up to N elements are read before the length is
  // judged, so a wrong-kind element is reported ahead of a bad length.
  if (value.is_array()) {
    const size_t length = value.size();
    for (size_t i = 0; i < length && i < N; ++i)
      if (auto problem = rules.fields[i].read(value[i], record)) return fw::Error{*problem};
    // Example for TeamMember: a one-element array reads id, then fails expecting "struct
    // TeamMember with 7 elements". An eight-element array reads all seven fields, then fails with
    // "fewer elements in array".
    if (length < rules.required) return fw::Error{fw::decode::invalid_length(length, rules.length_text)};
    if (length > N) return fw::Error{fw::decode::invalid_length(length, "fewer elements in array")};
    return record;
  }
  // Any other JSON kind, such as a number or a string, is a type error that names the struct.
  return fw::Error{fw::decode::invalid_type(value, rules.name)};
}

// A list must be a JSON array, and an empty one gives an empty vector. The first element that
// fails rejects the whole list with that element's own error.
template <typename R, size_t N>
fw::Result<std::vector<R>> read_list(const Json& value, const Rules<R, N>& rules) {
  if (!value.is_array()) return fw::Error{fw::decode::invalid_type(value, "a sequence")};
  std::vector<R> list;
  list.reserve(value.size());
  for (const Json& element : value) {
    auto record = read_record(element, rules);
    if (!record.ok()) return fw::Error{record.error()};
    list.push_back(std::move(record).value());
  }
  return list;
}

using M = TeamMember;
// A member needs id and name. The other five fields fall back to empty text or zero, so the
// sequence form takes 2 to 7 elements.
const Rules<M, 7> kMember{"struct TeamMember",
                          "struct TeamMember with 7 elements",
                          2,
                          {{{"id", member<M, std::string, &M::id, fw::decode::text>},
                            {"name", member<M, std::string, &M::name, fw::decode::text>},
                            {"state", member<M, std::string, &M::state, fw::decode::text>},
                            {"unread", member<M, uint32_t, &M::unread, fw::decode::u32>},
                            {"background", member<M, uint32_t, &M::background, fw::decode::u32>},
                            {"color", member<M, std::string, &M::color, fw::decode::text>},
                            {"status", member<M, std::string, &M::status, fw::decode::text>}}}};

using A = PendingApproval;
// An approval needs id and title, and question stays false when it is not given.
const Rules<A, 3> kApproval{"struct PendingApproval",
                            "struct PendingApproval with 3 elements",
                            2,
                            {{{"id", member<A, std::string, &A::id, fw::decode::text>},
                              {"title", member<A, std::string, &A::title, fw::decode::text>},
                              {"question", member<A, bool, &A::question, fw::decode::boolean>}}}};

using S = DesktopState;
// Nothing is required, so {} or [] gives an all-default state. team and approvals go through the
// list readers, and a nested error comes back unchanged as the state's error.
const Rules<S, 4> kState{
    "struct DesktopState",
    "struct DesktopState with 4 elements",
    0,
    {{{"unread", member<S, uint32_t, &S::unread, fw::decode::u32>},
      {"attention", member<S, uint32_t, &S::attention, fw::decode::u32>},
      {"team", member<S, std::vector<TeamMember>, &S::team, deserialize_team>},
      {"approvals", member<S, std::vector<PendingApproval>, &S::approvals, deserialize_approvals>}}}};

}  // namespace

fw::Result<DesktopState> deserialize_desktop_state(const Json& value) { return read_record(value, kState); }

fw::Result<std::vector<TeamMember>> deserialize_team(const Json& value) { return read_list(value, kMember); }

fw::Result<std::vector<PendingApproval>> deserialize_approvals(const Json& value) {
  return read_list(value, kApproval);
}

}  // namespace kalvo
