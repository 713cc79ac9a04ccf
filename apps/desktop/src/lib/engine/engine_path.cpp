/*
 * Resolves paths under HOME and picks the engine executable afresh on each call, falling back from
 * KALVO_BIN to $HOME/.kalvo/bin/kalvo to the bare name looked up on PATH.
 */
#include "engine_path.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "framework/utf8.hpp"

namespace kalvo {

std::optional<std::string> home_path(std::initializer_list<const char*> components) {
  const char* home = std::getenv("HOME");
  if (!home) return std::nullopt;
  std::filesystem::path path(home);
  for (const char* c : components) path /= c;
  return path.string();
}

std::string engine_path() {
  if (const char* bin = std::getenv("KALVO_BIN"); bin && valid_utf8(bin)) return bin;
  if (auto candidate = home_path({".kalvo", "bin", "kalvo"})) {
    struct stat info;
    // stat follows links, so a link to a regular file is accepted.
    if (::stat(candidate->c_str(), &info) == 0 && S_ISREG(info.st_mode)) return lossy_utf8(*candidate);
  }
  return "kalvo";
}

}  // namespace kalvo
