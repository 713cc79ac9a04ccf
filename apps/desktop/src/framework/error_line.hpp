#pragma once
#include <functional>
#include <string>

namespace kalvo::fw {

// One line on standard error, "kalvo: " and the text: how the shell reports a failure it
// cannot hand to a caller.
void write_error_line(const std::string& text);

// Inside a catch block: the text of the exception being handled.
std::string current_exception_text();

// Runs `task`; what it throws is written as an error line and goes no further, so a thread or
// loop that runs tasks keeps serving.
void run_reporting(const std::function<void()>& task) noexcept;

}  // namespace kalvo::fw
