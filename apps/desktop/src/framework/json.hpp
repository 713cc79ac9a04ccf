#pragma once
// Records keep their declared field order; maps built as maps sort their keys.
#include <nlohmann/json.hpp>

namespace kalvo {
using Json = nlohmann::ordered_json;
using SortedJson = nlohmann::json;
}  // namespace kalvo
