// Events held for starting pages: order, the page's own choice of events, the count bound, and
// an event reported lost only when every window that held it dropped it and none took it.
#include "framework/held_events.hpp"

#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "framework/debug_log.hpp"

namespace kalvo::test {
namespace {

using fw::HeldEvents;

// hooks() captures this, so a Counted must outlive every emission built from it; the two counters
// record how often each hook ran.
struct Counted {
  int delivered = 0;
  int lost = 0;
  fw::HeldEventHooks hooks() {
    return {[this] { ++delivered; }, [this] { ++lost; }};
  }
};

// HeldEvents hands back callbacks instead of running them itself; the tests run each one right
// away, in order.
void run(const HeldEvents::Release& hooks) {
  for (const auto& hook : hooks) hook();
}

// Offers one event to the windows, as an emit to all does; true when some window held it.
bool offer(HeldEvents& held, const std::vector<std::string>& labels, const std::string& event, Json payload,
           Counted& counted) {
  // One Emission is shared by every window it is offered to, which lets HeldEvents report a loss
  // only after every holder has dropped it. release gathers callbacks from hold, such as the loss
  // of an event pushed out at the bound, and sent() runs once all windows have had the offer.
  auto emission = std::make_shared<HeldEvents::Emission>(counted.hooks());
  HeldEvents::Release release;
  bool reached = false;
  for (const auto& label : labels) reached |= held.hold(label, event, payload, emission, release);
  run(release);
  run(held.sent(emission));
  return reached;
}

using Got = std::vector<std::pair<std::string, Json>>;

// The listened set stands in for the page's choice of events: events in it are handed to got in
// order, and the rest are dropped. number names which start of the page this end belongs to.
HeldEvents::Release finish(HeldEvents& held, const std::string& label, const std::set<std::string>& listened, Got& got,
                           unsigned number = 0) {
  return held.finish(
      label, number, [&](const std::string& event) { return listened.count(event) > 0; },
      [&](const std::string& event, const Json& payload) { got.emplace_back(event, payload); });
}

// Both "say" events count as one delivery each, while the unlistened event counts as lost because
// quick was its only holder. After finish the page holds nothing, so a later offer returns false.
TEST(HeldEvents, APageTakesInOrderWhatItListensToAndTheRestIsDropped) {
  HeldEvents held;
  held.start("quick");
  Counted say, other;
  EXPECT_TRUE(offer(held, {"quick"}, "kalvo-quick-say", "olá", say));
  EXPECT_TRUE(offer(held, {"quick"}, "kalvo-other", 1, other));
  EXPECT_TRUE(offer(held, {"quick"}, "kalvo-quick-show", nullptr, say));
  EXPECT_TRUE(held.first_listener("quick"));
  EXPECT_FALSE(held.first_listener("quick")) << "only the first listener starts the end of the holding";
  Got got;
  run(finish(held, "quick", {"kalvo-quick-say", "kalvo-quick-show"}, got));
  EXPECT_EQ(got, (Got{{"kalvo-quick-say", "olá"}, {"kalvo-quick-show", nullptr}}));
  EXPECT_EQ(say.delivered, 2);
  EXPECT_EQ(other.lost, 1);
  EXPECT_FALSE(offer(held, {"quick"}, "kalvo-quick-say", "depois", say)) << "a started page holds nothing more";
}

// With two holders, the first window's drop is not yet a loss. In the second round, toast takes
// the event, so main's later drop adds no loss and the delivery is counted once.
TEST(HeldEvents, AnEventIsLostOnlyWhenEveryHolderDroppedItAndNoneTookIt) {
  HeldEvents held;
  for (const char* label : {"main", "toast"}) held.start(label);
  Counted dropped_by_all;
  offer(held, {"main", "toast"}, "kalvo-toast", 1, dropped_by_all);
  Got got;
  run(finish(held, "main", {}, got));
  EXPECT_EQ(dropped_by_all.lost, 0) << "the toast window still holds it";
  run(finish(held, "toast", {}, got));
  EXPECT_EQ(dropped_by_all.lost, 1);

  held.start("main");
  held.start("toast");
  Counted shown;
  offer(held, {"main", "toast"}, "kalvo-toast", 3, shown);
  run(finish(held, "toast", {"kalvo-toast"}, got));
  run(finish(held, "main", {}, got));
  EXPECT_EQ(shown.delivered, 1);
  EXPECT_EQ(shown.lost, 0);
}

// Once taken() has marked the emission delivered, finishing the window that still held it adds
// neither a second delivery nor a loss.
TEST(HeldEvents, AnEventTakenAtOnceByAListeningPageIsNeverLost) {
  HeldEvents held;
  held.start("main");
  Counted counted;
  auto emission = std::make_shared<HeldEvents::Emission>(counted.hooks());
  HeldEvents::Release release;
  held.hold("main", "kalvo-toast", 1, emission, release);
  run(held.taken(emission));  // the toast page already listened
  run(held.sent(emission));
  Got got;
  run(finish(held, "main", {"kalvo-toast"}, got));
  EXPECT_EQ(counted.lost, 0);
  EXPECT_EQ(counted.delivered, 1) << "told once, when the listening page took it";
}

// With kMaxPerWindow+2 offers, the first two are pushed out and counted lost at once, before
// finish. What remains starts at payload 2 and ends at the last index.
TEST(HeldEvents, AWindowHoldsABoundedNumberAndDropsTheOldestFirst) {
  HeldEvents held;
  held.start("toast");
  std::vector<Counted> counted(HeldEvents::kMaxPerWindow + 2);
  for (size_t i = 0; i < counted.size(); ++i) offer(held, {"toast"}, "kalvo-toast", i, counted[i]);
  EXPECT_EQ(counted[0].lost, 1);
  EXPECT_EQ(counted[1].lost, 1);
  EXPECT_EQ(counted[2].lost, 0);
  Got got;
  run(finish(held, "toast", {"kalvo-toast"}, got));
  ASSERT_EQ(got.size(), HeldEvents::kMaxPerWindow);
  EXPECT_EQ(got.front().second, 2);
  EXPECT_EQ(got.back().second, counted.size() - 1);
}

// start gives each load of a page its own number. A finish carrying the first load's number is
// ignored, so nothing is lost until the finish for the current load. A finished window or one
// never started holds nothing, so the last offer returns false.
TEST(HeldEvents, AnEndMeantForAnEarlierStartOfThePageDoesNothing) {
  HeldEvents held;
  const unsigned first = held.start("tray");
  held.start("tray");  // the page loads again
  Counted counted;
  offer(held, {"tray"}, "kalvo-tray-show", nullptr, counted);
  Got got;
  run(finish(held, "tray", {}, got, first));
  EXPECT_EQ(counted.lost, 0);
  run(finish(held, "tray", {}, got, held.current("tray")));
  EXPECT_EQ(counted.lost, 1);
  Counted unheld;
  EXPECT_FALSE(offer(held, {"tray", "unknown"}, "kalvo-tray-show", nullptr, unheld));
}

// A developer sees what a page dropped only when KALVO_LOG asks for it, in the error-line form.
TEST(HeldEvents, ADroppedEventIsWrittenOnlyWhenKalvoLogAsksForIt) {
  // KALVO_LOG is read as a comma list of whole names: "held" or "all" writes the line, while
  // "emit", "xheld" or no setting writes nothing.
  struct Case {
    std::optional<std::string> log;
    bool written;
  } cases[] = {{std::nullopt, false}, {"emit", false}, {"held", true},
               {"emit,held", true},   {"all", true},   {"xheld", false}};
  for (const auto& c : cases) {
    ScopedEnv env("KALVO_LOG", c.log);
    HeldEvents held;
    held.start("tray");
    Counted counted;
    (void)offer(held, {"tray"}, "kalvo-toast", 1, counted);
    Got got;
    testing::internal::CaptureStderr();
    run(finish(held, "tray", {}, got));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              c.written ? "kalvo: held: a página da janela tray não ouve kalvo-toast e deixa-o cair\n" : "")
        << c.log.value_or("(unset)");
  }
}

}  // namespace
}  // namespace kalvo::test
