/*
 * Checks weakBind, which pairs a shared receiver with a member or callable and returns a function
 * holding it only weakly: each call returns true when the receiver was alive and the target ran,
 * false otherwise. A member may take all of the call's arguments, all but the leading sender, or
 * none. The last test checks sharedFrom, which gives a derived-type shared pointer for an object
 * that inherits enable_shared_from_this through a base.
 */
#include "platform/foundation/WeakCallback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/SharedFrom.h"

namespace {

struct Sender {};

// Writes which member ran, and with what, to a log that outlives it.
struct Receiver {
  explicit Receiver(std::vector<std::string>& sink) : log(sink) {}
  void nothing() { log.push_back("nothing"); }
  void fromSender(Sender&) { log.push_back("sender"); }
  void withValue(int value) { log.push_back("value " + std::to_string(value)); }
  void withSenderAndValue(Sender&, int value) { log.push_back("sender, value " + std::to_string(value)); }

  std::vector<std::string>& log;
};

// log is declared before receiver, which holds a reference to it, so the log is built first and
// destroyed last.
class WeakCallbackTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>(log);
  Sender sender;
};

TEST_F(WeakCallbackTest, AMemberTakesTheCallsArgumentsAllButTheSenderOrNone) {
  EXPECT_TRUE(weakBind(receiver, &Receiver::withSenderAndValue)(sender, 1));
  EXPECT_TRUE(weakBind(receiver, &Receiver::withValue)(sender, 2));
  EXPECT_TRUE(weakBind(receiver, &Receiver::nothing)(sender, 3));
  EXPECT_TRUE(weakBind(receiver, &Receiver::fromSender)(sender));
  EXPECT_TRUE(weakBind(receiver, &Receiver::nothing)());
  EXPECT_TRUE(weakBind(receiver, [](Receiver& self, int value) { self.withValue(value); })(sender, 4));

  EXPECT_EQ(log, (std::vector<std::string>{"sender, value 1", "value 2", "nothing", "sender", "nothing", "value 4"}));
}

// After reset the weak pointer has expired, so neither binding held a strong reference; both calls
// return false and the log stays empty.
TEST_F(WeakCallbackTest, OnceTheReceiverIsGoneACallDoesNothingAndKeepsNothingAlive) {
  auto captured = std::make_shared<int>(0);
  const auto member = weakBind(receiver, &Receiver::fromSender);
  const auto callable = weakBind(receiver, [captured](Receiver& self) { self.nothing(); });
  std::weak_ptr<Receiver> weak = receiver;

  receiver.reset();

  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(member(sender));
  EXPECT_FALSE(callable());
  EXPECT_TRUE(log.empty());
}

TEST_F(WeakCallbackTest, KeepsTheReceiverAliveUntilTheCallReturns) {
  // The member drops the last other owner and then still uses the receiver (the sanitizers watch).
  struct SelfDropping {
    std::shared_ptr<SelfDropping> owner;
    int calls = 0;
    void run() {
      owner.reset();
      ++calls;
    }
  };
  // Not make_shared: the object's memory must go with its last owner, not with the last weak pointer.
  std::shared_ptr<SelfDropping> dropping(new SelfDropping);
  dropping->owner = dropping;
  const auto call = weakBind(dropping, &SelfDropping::run);
  std::weak_ptr<SelfDropping> weak = dropping;
  dropping.reset();

  // The call holds the receiver while run drops its self-owner, so the object lasts to the end of
  // run and goes only when the call returns, as the expired weak pointer confirms.
  EXPECT_TRUE(call());
  EXPECT_TRUE(weak.expired());
}

// An object that hands itself out through its base class.
struct Base : std::enable_shared_from_this<Base> {
  virtual ~Base() = default;
};
struct Derived : Base {
  std::shared_ptr<Derived> self() { return sharedFrom(this); }
  std::shared_ptr<const Derived> self() const { return sharedFrom(this); }
};

TEST(SharedFromTest, GivesTheObjectsOwnTypeWhenItHandsItselfOutThroughABase) {
  const auto object = std::make_shared<Derived>();
  const std::shared_ptr<const Derived> constant = object;

  EXPECT_EQ(object->self(), object);
  EXPECT_EQ(constant->self(), object);
}

}  // namespace
