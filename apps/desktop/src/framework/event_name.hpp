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

// Why an emit failed: no window listens to the event, nor holds it for its starting page.
inline std::string nobody_listens_text(const EventName& event) {
  return "nenhuma janela escuta o evento " + event.text();
}

}  // namespace kalvo::fw
