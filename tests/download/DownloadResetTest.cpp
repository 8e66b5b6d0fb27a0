#include <gtest/gtest.h>

#include <memory>

#include "download/DownloadControl.h"
#include "support/ProcessReset.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

namespace {

// The download manager is process-wide: one test's manager, with its downloaders, must not reach
// the next test.
TEST(DownloadResetTest, AProcessResetLetsTheDownloadManagerGo) {
  TempHome home;
  ProcessReset reset;
  VirtualTime time;
  const std::weak_ptr<DownloadControl> manager = DownloadControl::sharedInstance();
  ASSERT_FALSE(manager.expired());
  ProcessReset::resetAll();
  EXPECT_TRUE(manager.expired());
}

}  // namespace
