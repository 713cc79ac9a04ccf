#pragma once
// What `system_info` learns about the computer: each platform's probes, the programs it
// runs and the rules that turn their output into numbers or null.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json.hpp"
#include "lib/shell/command_table.hpp"

namespace kalvo {

// Runs a program found on the search path, without a shell, stdin from the null device;
// its standard output as UTF-8 (ill-formed bytes replaced), trimmed of white space.
// Nothing when it cannot start, does not exit with 0, or prints only white space.
std::optional<std::string> run_capture(const std::string& program, const std::vector<std::string>& args);

// The whole text as an unsigned 64-bit decimal: an optional "+", then digits only.
std::optional<uint64_t> parse_u64(std::string_view text);
// A byte count (the whole text) in whole mebibytes.
std::optional<uint64_t> bytes_text_to_mb(const std::optional<std::string>& text);
// The kibibytes that "ps -o rss=" prints, from its leading digits, in whole mebibytes.
std::optional<uint64_t> ps_rss_to_mb(const std::optional<std::string>& text);

struct SystemFacts {
  std::string os;
  std::optional<std::string> os_version;
  std::optional<std::string> arch;
  std::optional<std::string> cpu_model;
  std::optional<uint64_t> mem_total_mb;
};

// macOS: "sw_vers -productVersion", "sysctl -n machdep.cpu.brand_string", "sysctl -n hw.memsize".
SystemFacts macos_facts();
// Linux: VERSION_ID of os-release, uname's machine, "model name" of cpuinfo, MemTotal of
// meminfo; `root` prefixes the file paths.
SystemFacts linux_facts(const std::string& root = "");

std::optional<std::string> os_release_version(std::string_view os_release);
std::optional<std::string> cpuinfo_model(std::string_view cpuinfo);
std::optional<uint64_t> meminfo_total_mb(std::string_view meminfo);

// The page command: this computer's facts, probed now.
CommandResult system_info(const AppHandle& app);

// The answer's object, keys in their fixed order, null for what is missing.
Json system_info_value(const SystemFacts& facts, uint64_t cpus, std::optional<uint64_t> app_mem_mb);

}  // namespace kalvo
