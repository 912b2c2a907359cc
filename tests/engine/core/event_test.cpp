// Events: subscription order, and changes to the listener list during an invoke.
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks what an event guarantees while its listener list changes under it. Listeners record their
// calls in a local list or counter, and the expected sequence shows who ran and in which order.
// The changes are made from inside a running listener, the case a plain loop over the list would
// get wrong.
TEST(EventTest, InvokesInSubscriptionOrderWithArguments) {
  engine::Event<int, std::string> e;
  std::vector<std::string> calls;
  e.subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
  e.subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
  e.invoke(1, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(EventTest, ListenerThatUnsubscribesItselfDoesNotBreakTheWalk) {
  engine::Event<> e;
  std::vector<int> calls;
  // Declared first because the listener captures it by reference; the real value is assigned once
  // subscribe returns, before any invoke.
  engine::Subscription self = 0;
  e.subscribe([&] { calls.push_back(1); });
  self = e.subscribe([&] {
    calls.push_back(2);
    e.unsubscribe(self);
  });
  e.subscribe([&] { calls.push_back(3); });
  e.invoke();
  e.invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST(EventTest, ListenersAddedDuringAnInvokeRunFromTheNextOne) {
  engine::Event<> e;
  int late = 0;
  int outer = 0;
  e.subscribe([&] {
    // Only the first invoke adds listeners, so the second finds exactly 100 new ones.
    if (outer++ == 0)
      for (int i = 0; i < 100; ++i) e.subscribe([&] { ++late; });  // forces the list to grow
  });
  e.invoke();
  EXPECT_EQ(late, 0);
  e.invoke();
  EXPECT_EQ(late, 100);
}

TEST(EventTest, RemovingAnotherListenerSkipsIt) {
  engine::Event<> e;
  std::vector<int> calls;
  engine::Subscription second = 0;
  e.subscribe([&] {
    calls.push_back(1);
    // The second listener is removed before the walk reaches it and must not run, even in this
    // invoke.
    e.unsubscribe(second);
  });
  second = e.subscribe([&] { calls.push_back(2); });
  e.invoke();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  EXPECT_TRUE(e.hasListeners());
  e.clear();
  EXPECT_FALSE(e.hasListeners());
}

}  // namespace
