/*
 * Writes "kalvo:"-prefixed lines to standard error and turns the exception in flight into text, so
 * run_reporting can run a task and report what it throws instead of passing it on.
 */
#include "error_line.hpp"

#include <cstdio>
#include <exception>

namespace kalvo::fw {

void write_error_line(const std::string& text) {
  std::fputs(("kalvo: " + text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

std::string current_exception_text() {
  try {
    // Rethrows the exception being handled; called outside a catch block this calls
    // std::terminate.
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "erro desconhecido";
  }
}

void run_reporting(const std::function<void()>& task) noexcept {
  try {
    task();
  } catch (...) {
    try {
      write_error_line("uma tarefa falhou: " + current_exception_text());
    } catch (...) {
      // Nothing is left to tell it with.
    }
  }
}

}  // namespace kalvo::fw
