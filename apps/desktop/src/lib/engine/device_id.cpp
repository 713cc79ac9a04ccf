/*
 * Reads the device identity from $HOME/.kalvo/agent_id. The whole file is read, then
 * device_id_from accepts it only when it is valid UTF-8 and, once trimmed, 8 to 80 bytes of ASCII
 * letters, digits, "-", "." or "_"; anything else gives none.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine_health.hpp"
#include "engine_path.hpp"
#include "framework/utf8.hpp"
#include "unique_fd.hpp"

namespace kalvo {
namespace {

bool identity_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

// The whole content, or none when the file cannot be opened or read (a directory, say).
std::optional<std::string> read_whole_file(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return std::nullopt;
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    // An interrupted read is retried without losing what was gathered.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return content;
    content.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

std::optional<std::string> device_id_from(std::string_view content) {
  if (!valid_utf8(content)) return std::nullopt;
  std::string_view id = trim_unicode_whitespace(content);
  // The bounds count bytes of the trimmed text: "abc-123" (7 bytes) is refused, as is any id of 81
  // bytes.
  if (id.size() < 8 || id.size() > 80) return std::nullopt;
  for (char c : id)
    if (!identity_char(c)) return std::nullopt;
  return std::string(id);
}

std::optional<std::string> read_device_id() {
  auto path = home_path({".kalvo", "agent_id"});
  if (!path) return std::nullopt;
  auto content = read_whole_file(*path);
  return content ? device_id_from(*content) : std::nullopt;
}

}  // namespace kalvo
