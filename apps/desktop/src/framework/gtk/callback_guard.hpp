#pragma once
// Shell code reached from a GTK, GDBus or X callback: an exception must not unwind into C,
// where it would end the app. It is reported on standard error and the callback returns.
#include <cstdio>
#include <exception>

namespace kalvo::fw::gtk {

template <class Body>
void guard_callback(const char* what, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kalvo: %s falhou: %s\n", what, error.what());
  } catch (...) {
    std::fprintf(stderr, "kalvo: %s falhou\n", what);
  }
}

}  // namespace kalvo::fw::gtk
