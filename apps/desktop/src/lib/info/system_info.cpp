/*
 * Gathers the machine facts behind the system-info command: on macOS by running sw_vers and
 * sysctl, on Linux by reading os-release, cpuinfo and meminfo under an optional root, then adding
 * the online CPU count and this process's resident memory from ps. Probe text passes through
 * cleaned, so blank or failing output becomes JSON null, and unit conversions shift right,
 * dropping any fraction of a mebibyte.
 */
#include "system_info.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "framework/utf8.hpp"

namespace kalvo {

namespace {

// Output cleaned the way run_capture cleans it: nothing for blank text.
std::optional<std::string> cleaned(std::string_view raw) {
  // Decoding before trimming turns ill-formed bytes into U+FFFD, so they count as text; only text
  // that trims to nothing is absent.
  std::string text = std::string(trim_unicode_whitespace(lossy_utf8(raw)));
  if (text.empty()) return std::nullopt;
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Each line's key (before `separator`, trimmed) and value (after it).
template <typename F>
void for_each_entry(std::string_view text, char separator, F&& visit) {
  std::istringstream lines{std::string(text)};
  // Lines without the separator are skipped; a visitor returning true stops the scan, so callers
  // keep the first line whose key matches.
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(separator);
    if (at == std::string::npos) continue;
    if (visit(std::string(trim_unicode_whitespace(std::string_view(line).substr(0, at))),
              std::string_view(line).substr(at + 1)))
      return;
  }
}

// An os-release value: quotes removed, backslash escapes of a double-quoted value undone.
std::string unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    return std::string(value.substr(1, value.size() - 2));
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    // A backslash is dropped and the next character kept, unless that character is the closing
    // quote: "a\"b" gives a"b, but "a\" keeps its backslash.
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

std::optional<std::string> uname_machine() {
  utsname names{};
  if (uname(&names) != 0) return std::nullopt;
  return cleaned(names.machine);
}

}  // namespace

std::optional<std::string> run_capture(const std::string& program, const std::vector<std::string>& args) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);  // discarded
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);                // the shell's own stay here
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must close before reading, or read would never see end of
  // file.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  std::string captured;
  char buffer[4096];
  // A read error ends the capture like end of file; the exit status still decides the result.
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0)
      captured.append(buffer, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  // A signal or a nonzero exit gives nothing, even when output was printed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return cleaned(captured);
}

std::optional<uint64_t> parse_u64(std::string_view text) {
  // from_chars accepts no plus sign, so one is stripped first; a minus, spaces, trailing text or
  // values past 2^64−1 fail.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<uint64_t> bytes_text_to_mb(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto bytes = parse_u64(*text);
  if (!bytes) return std::nullopt;
  // Shifting by 20 rounds down to whole mebibytes: 17179869184 bytes gives 16384.
  return *bytes >> 20;
}

std::optional<uint64_t> ps_rss_to_mb(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Only the leading digits are read, so trailing text is ignored; output not starting with a
  // digit gives nothing.
  size_t digits = 0;
  while (digits < text->size() && (*text)[digits] >= '0' && (*text)[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  auto kib = parse_u64(std::string_view(*text).substr(0, digits));
  if (!kib) return std::nullopt;
  // 204800 KiB gives 200 MiB; anything under 1024 gives 0.
  return *kib >> 10;
}

SystemFacts macos_facts() {
  return {"macos", run_capture("sw_vers", {"-productVersion"}), std::string("x86_64"),
          run_capture("sysctl", {"-n", "machdep.cpu.brand_string"}),
          bytes_text_to_mb(run_capture("sysctl", {"-n", "hw.memsize"}))};
}

SystemFacts linux_facts(const std::string& root) {
  std::string os_release = read_file(root + "/etc/os-release");
  // An empty first file, whether missing or blank, sends the lookup to the second path.
  if (os_release.empty()) os_release = read_file(root + "/usr/lib/os-release");
  return {"linux", os_release_version(os_release), uname_machine(), cpuinfo_model(read_file(root + "/proc/cpuinfo")),
          meminfo_total_mb(read_file(root + "/proc/meminfo"))};
}

std::optional<std::string> os_release_version(std::string_view os_release) {
  std::optional<std::string> version;
  for_each_entry(os_release, '=', [&](const std::string& key, std::string_view value) {
    if (key != "VERSION_ID") return false;
    // Trimmed, unquoted, then cleaned: VERSION_ID="  " gives nothing, and still ends the search at
    // this first match.
    version = cleaned(unquote(std::string(trim_unicode_whitespace(value))));
    return true;
  });
  return version;
}

std::optional<std::string> cpuinfo_model(std::string_view cpuinfo) {
  std::optional<std::string> model;
  for_each_entry(cpuinfo, ':', [&](const std::string& key, std::string_view value) {
    // cpuinfo repeats this key for each processor; stopping here keeps the first.
    if (key != "model name") return false;
    model = cleaned(value);
    return true;
  });
  return model;
}

std::optional<uint64_t> meminfo_total_mb(std::string_view meminfo) {
  std::optional<uint64_t> total;
  for_each_entry(meminfo, ':', [&](const std::string& key, std::string_view value) {
    if (key != "MemTotal") return false;
    std::string amount = std::string(trim_unicode_whitespace(value));
    // Only a value ending in " kB" counts: 16318412 kB gives 15935, while any other unit leaves
    // null yet stops the search.
    if (amount.ends_with(" kB")) {
      if (auto kib =
              parse_u64(std::string(trim_unicode_whitespace(std::string_view(amount).substr(0, amount.size() - 3)))))
        total = *kib >> 10;
    }
    return true;
  });
  return total;
}

Json system_info_value(const SystemFacts& facts, uint64_t cpus, std::optional<uint64_t> app_mem_mb) {
  auto or_null = [](const auto& value) { return value ? Json(*value) : Json(nullptr); };
  return Json{{"os", facts.os},
              {"osVersion", or_null(facts.os_version)},
              {"arch", or_null(facts.arch)},
              {"cpus", cpus},
              {"cpuModel", or_null(facts.cpu_model)},
              {"memTotalMb", or_null(facts.mem_total_mb)},
              {"appMemMb", or_null(app_mem_mb)}};
}

CommandResult system_info(const AppHandle&) {
#ifdef __APPLE__
  const SystemFacts facts = macos_facts();
#else
  const SystemFacts facts = linux_facts();
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure, so at least one CPU is reported.
  const uint64_t cpus = online > 0 ? static_cast<uint64_t>(online) : 1;
  // The trailing "=" in "rss=" makes ps print no header, leaving just the kibibyte figure.
  const auto app_mem = ps_rss_to_mb(run_capture("ps", {"-o", "rss=", "-p", std::to_string(getpid())}));
  return system_info_value(facts, cpus, app_mem);
}

}  // namespace kalvo
