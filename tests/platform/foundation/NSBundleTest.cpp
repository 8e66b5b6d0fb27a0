/*
 * Tests NSBundle. The default main bundle reads the app's Info.plist from its resource path, and a
 * test can install a bundle built from its own Value and path. withInfoValue returns a changed
 * copy and leaves the original as it was. The typed getters throw std::runtime_error for a key
 * that is missing or has the wrong type. The fixture clears the main bundle before and after each
 * test.
 */
#include "platform/foundation/NSBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

class NSBundleTest : public ::testing::Test {
 protected:
  void SetUp() override { NSBundle::setMainBundle(nullptr); }
  void TearDown() override { NSBundle::setMainBundle(nullptr); }
};

TEST_F(NSBundleTest, MainBundleReadsTheAppsInfoPlist) {
  const auto bundle = NSBundle::mainBundle();
  EXPECT_TRUE(std::filesystem::is_regular_file(bundle->resourcePath() / "Info.plist"));
  EXPECT_EQ(bundle->shortVersion(), "1.0");
  EXPECT_EQ(bundle->displayName(), "看片");
  EXPECT_EQ(bundle->bundleIdentifier(), "org.videoapp.player");
  EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion"), "1");
  // A missing key gives a null Value here instead of throwing, unlike the typed getters.
  EXPECT_TRUE(bundle->objectForInfoDictionaryKey("NoSuchKey").is_null());
}

TEST_F(NSBundleTest, TestsInstallABundleOfTheirOwnValues) {
  const Value info = Value::parse(R"({
    "CFBundleShortVersionString": "2.1", "CFBundleDisplayName": "X", "CFBundleIdentifier": "test.bundle",
    "Custom": {"a": 1}})");
  NSBundle::setMainBundle(std::make_shared<NSBundle>(info, "/nowhere"));

  const auto bundle = NSBundle::mainBundle();
  EXPECT_EQ(bundle->shortVersion(), "2.1");
  EXPECT_EQ(bundle->dictionaryForInfoDictionaryKey("Custom"), Value({{"a", 1}}));
  EXPECT_EQ(bundle->resourcePath(), "/nowhere");

  // The copy keeps the other keys and the resource path, and the last check shows the original
  // still answers 2.1.
  const auto changed = bundle->withInfoValue("CFBundleShortVersionString", "3.0");
  EXPECT_EQ(changed->shortVersion(), "3.0");
  EXPECT_EQ(changed->stringForInfoDictionaryKey("CFBundleIdentifier"), "test.bundle");
  EXPECT_EQ(changed->resourcePath(), "/nowhere");
  EXPECT_EQ(bundle->shortVersion(), "2.1");
}

TEST_F(NSBundleTest, MissingOrMistypedEntriesThrow) {
  const NSBundle bundle(Value::parse(R"({"CFBundleShortVersionString": 2, "Custom": [1]})"), "/nowhere");
  // A number stored where a string is expected throws rather than being turned into text.
  EXPECT_THROW(bundle.shortVersion(), std::runtime_error);
  EXPECT_THROW(bundle.displayName(), std::runtime_error);
  EXPECT_THROW(bundle.dictionaryForInfoDictionaryKey("Custom"), std::runtime_error);
  EXPECT_THROW(bundle.dictionaryForInfoDictionaryKey("Missing"), std::runtime_error);
  // /nowhere holds no Info.plist, so loading a bundle from it throws.
  EXPECT_THROW(NSBundle::bundleAtPath("/nowhere"), std::runtime_error);
}

}  // namespace
