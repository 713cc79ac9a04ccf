#pragma once
// An event's name. It is made only explicitly, so that the shell's own names come from its
// one generated table and a page's from the call that carries them.
#include <string>
#include <utility>

namespace kalvo::fw {

class EventName {
 public:
  explicit EventName(std::string name) : name_(std::move(name)) {}
  const std::string& text() const { return name_; }

 private:
  std::string name_;
};

}  // namespace kalvo::fw
