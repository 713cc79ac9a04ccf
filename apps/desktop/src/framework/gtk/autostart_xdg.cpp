#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <variant>

#include "desktop_entry.hpp"
#include "facilities_gtk.hpp"
#include "framework/os_error.hpp"

namespace kalvo::fw::gtk {
namespace {

// $XDG_CONFIG_HOME/autostart, ~/.config/autostart when unset (GLib reads the variable).
std::string entry_path(const std::string& identifier) {
  return std::string(g_get_user_config_dir()) + "/autostart/" + identifier + ".desktop";
}

std::variant<std::string, int> executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return error.value();
  return path.string();
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Temp file beside the target, flushed, then renamed over it: readers see the old entry or
// the new one, never half of one.
Status write_atomically(const std::string& path, const std::string& text) {
  std::string temp = path + ".tmp-" + std::to_string(getpid());
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return Error{os_error_text(errno)};
  auto fail = [&](int code) {
    ::unlink(temp.c_str());
    return Error{os_error_text(code)};
  };
  // The mode is exact whatever the umask.
  if (::fchmod(fd.get(), 0644) != 0) return fail(errno);
  for (size_t done = 0; done < text.size();) {
    ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (::close(fd.release()) != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return ok();
}

}  // namespace

Status set_autostart(const std::string& identifier, const std::string& name, bool enabled) {
  std::string path = entry_path(identifier);
  if (!enabled) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Error{os_error_text(errno)};
    return ok();
  }
  auto exe = executable_path();
  if (auto* code = std::get_if<int>(&exe)) return Error{os_error_text(*code)};
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return Error{os_error_text(error.value())};
  return write_atomically(path, autostart_entry_text(name, std::get<std::string>(exe)));
}

// On when the entry exists and is not turned off: Hidden=true, or the GNOME-style
// X-GNOME-Autostart-enabled=false, turns an entry off without deleting it (a value that is not
// a boolean turns nothing off). An entry that cannot be parsed is off: no session starts it.
Result<bool> autostart_enabled(const std::string& identifier) {
  std::string path = entry_path(identifier);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return false;
    return Error{os_error_text(errno)};
  }
  GKeyFile* file = g_key_file_new();
  GError* error = nullptr;
  bool enabled = false;
  if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, &error)) {
    const auto key_is = [file](const char* key, bool value) {
      GError* unreadable = nullptr;
      bool read = g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, &unreadable);
      if (!unreadable) return read == value;
      g_error_free(unreadable);
      return false;
    };
    enabled = !key_is(G_KEY_FILE_DESKTOP_KEY_HIDDEN, true) && !key_is("X-GNOME-Autostart-enabled", false);
  } else if (error->domain == G_FILE_ERROR) {
    std::string text = error->message;
    g_error_free(error);
    g_key_file_free(file);
    return Error{text};
  } else {
    g_error_free(error);
  }
  g_key_file_free(file);
  return enabled;
}

}  // namespace kalvo::fw::gtk
