/*
 * Checks that AppContext::current never returns null: with nothing installed it answers a default
 * whose switches are off and whose setters do nothing, and an installed context is held weakly, so
 * dropping its last owner falls back to that default.
 */
#include "core/context/AppContext.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/StubAppContext.h"

namespace {

TEST(AppContextTest, WithoutAnInstalledContextTheStartupDefaultsAnswer) {
  AppContext::install(nullptr);
  const auto context = AppContext::current();
  ASSERT_TRUE(context);
  EXPECT_FALSE(context->inReview());
  EXPECT_FALSE(context->showShare());
  EXPECT_TRUE(context->adWebPage().is_null());
  EXPECT_TRUE(context->app_black_list().empty());
  EXPECT_EQ(context->appToken(), "");
  EXPECT_FALSE(context->notice());
  context->setInPlayer(true);
  context->addBadgeInTabbar(2, 1, true);
  EXPECT_FALSE(context->inPlayer()) << "calls on the default do nothing";
}

TEST(AppContextTest, TheSlotHoldsTheContextWeakly) {
  auto stub = StubAppContext::create();
  stub->switches.inReview = true;
  // Creating the stub installs it, with no separate install call.
  EXPECT_EQ(AppContext::current(), stub);
  EXPECT_TRUE(AppContext::current()->inReview());

  stub.reset();
  EXPECT_FALSE(AppContext::current()->inReview());
}

}  // namespace
