/*
 * Checks the shared UIDevice and UIScreen. Forcing an orientation by raw number is recorded and
 * sets the device orientation. It turns the interface, and with it the screen bounds, only when
 * the orientation is upright and the screen's orientation rule allows it. Both singletons are
 * reset after each test because they outlive it. Also checks the text form of DeviceToken.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/DeviceToken.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

namespace {

class DeviceAndScreenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UIDevice::currentDevice().reset();
    UIScreen::mainScreen().reset();
  }
  UIDevice& device = UIDevice::currentDevice();
  UIScreen& screen = UIScreen::mainScreen();
};

TEST_F(DeviceAndScreenTest, AForcedLandscapeTurnsTheScreenBoundsWhenTheRuleAllowsIt) {
  screen.setOrientationRule([] { return UIInterfaceOrientationMaskLandscapeRight; });
  // 3 gives the interface LandscapeRight and bounds of 568 x 320, the portrait 320 x 568 turned.
  device.setOrientation(3);
  EXPECT_EQ(screen.interfaceOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(screen.bounds(), CGRect::make(0, 0, 568, 320));

  device.setOrientation(1);  // portrait is not allowed: recorded, the interface stays
  EXPECT_EQ(device.orientation(), UIDeviceOrientation::Portrait);
  EXPECT_EQ(screen.bounds(), CGRect::make(0, 0, 568, 320));
}

TEST_F(DeviceAndScreenTest, EveryForceIsRecordedButOnlyUprightOnesTurnTheInterface) {
  screen.setOrientationRule([] { return UIInterfaceOrientationMaskAll; });
  struct Case {
    long value;
    UIDeviceOrientation device;
    UIInterfaceOrientation interface;
  };
  // 4 is the device's LandscapeRight but the interface's LandscapeLeft. 5, 9 and -1 all give
  // FaceUp and leave the interface as it was. 2 turns it upside down, which keeps portrait bounds.
  const std::vector<Case> cases = {
      {4, UIDeviceOrientation::LandscapeRight, UIInterfaceOrientation::LandscapeLeft},
      {5, UIDeviceOrientation::FaceUp, UIInterfaceOrientation::LandscapeLeft},
      {9, UIDeviceOrientation::FaceUp, UIInterfaceOrientation::LandscapeLeft},
      {-1, UIDeviceOrientation::FaceUp, UIInterfaceOrientation::LandscapeLeft},
      {2, UIDeviceOrientation::PortraitUpsideDown, UIInterfaceOrientation::PortraitUpsideDown},
  };
  for (const auto& c : cases) {
    device.setOrientation(c.value);
    EXPECT_EQ(device.orientation(), c.device) << c.value;
    EXPECT_EQ(screen.interfaceOrientation(), c.interface) << c.value;
  }
  EXPECT_EQ(device.forcedOrientations(), (std::vector<long>{4, 5, 9, -1, 2}));
  EXPECT_EQ(screen.bounds(), CGRect::make(0, 0, 320, 568));
}

TEST_F(DeviceAndScreenTest, ConfiguredFactsAndTheIdiomOfASystemThatDoesNotAnswer) {
  screen.setPortraitSize({375, 667});
  screen.setScale(3);
  device.setSystemVersion("7.1");
  device.setUserInterfaceIdiom(std::nullopt);
  EXPECT_EQ(screen.bounds(), CGRect::make(0, 0, 375, 667));
  EXPECT_EQ(screen.scale(), 3);
  EXPECT_EQ(device.systemVersion(), "7.1");
  EXPECT_FALSE(device.userInterfaceIdiom().has_value());
  // turnTo changes the orientation without adding to forcedOrientations.
  device.turnTo(UIDeviceOrientation::LandscapeLeft);  // no rule: landscape is allowed
  EXPECT_EQ(screen.bounds(), CGRect::make(0, 0, 667, 375));
  EXPECT_TRUE(device.forcedOrientations().empty());
}

TEST(DeviceTokenTest, DescriptionIsLowercaseHexInGroupsOfFourBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  // Two hex digits per byte and a space after every four bytes, all wrapped in angle brackets; no
  // bytes give "<>".
  const std::vector<Case> cases = {
      {{}, "<>"},
      {{0xAB, 0x01, 0xFF}, "<ab01ff>"},
      {{0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01, 0x02, 0x03, 0x0A}, "<deadbeef 00010203 0a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceToken(c.bytes).description(), c.text);
}

}  // namespace
