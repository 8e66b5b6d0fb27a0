/*
 * Tests that ObjectId identifies an object rather than an address. Pointers to either base of one
 * object equal each other and its shared_ptr, while distinct objects differ. A null pointer gives
 * the empty, default ObjectId.
 */
#include "platform/foundation/ObjectId.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Delegate {
  virtual ~Delegate() = default;
  int delegateField = 0;
};
struct Observer {
  virtual ~Observer() = default;
  int observerField = 0;
};
struct PlayerScreen : Delegate, Observer {};

TEST(ObjectIdTest, PointersToAnyBaseNameTheSameObject) {
  auto screen = std::make_shared<PlayerScreen>();
  const Delegate* asDelegate = screen.get();
  const Observer* asObserver = screen.get();
  // The two base pointers have different addresses, so the equality checks below cannot pass by
  // comparing raw pointers.
  ASSERT_NE(static_cast<const void*>(asDelegate), static_cast<const void*>(asObserver));

  EXPECT_EQ(ObjectId(asDelegate), ObjectId(asObserver));
  EXPECT_EQ(ObjectId(asObserver), ObjectId(screen));
  EXPECT_NE(ObjectId(screen), ObjectId(std::make_shared<PlayerScreen>()));
  EXPECT_FALSE(ObjectId(static_cast<const Observer*>(nullptr)));
  EXPECT_EQ(ObjectId(), ObjectId(nullptr));
}

}  // namespace
