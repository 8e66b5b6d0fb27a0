#include "platform/foundation/NSBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

using Host = NSBundle::Host;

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
  EXPECT_EQ(bundle->contentHost(), (Host{"127.0.0.1", 8888}));
  EXPECT_EQ(bundle->reportHost(), (Host{"127.0.0.1", 8888}));
  EXPECT_EQ(bundle->streamHost(), (Host{"127.0.0.1", 8888}));
  EXPECT_EQ(bundle->backendKey(), "k7%mq2Lr");
  EXPECT_EQ(bundle->loopbackPort(), 12345);
  EXPECT_TRUE(std::regex_match(bundle->analyticsAppKey(), std::regex("[0-9a-f]{24}")));
  EXPECT_TRUE(std::regex_match(bundle->storeAppId(), std::regex("[0-9]+")));
  EXPECT_TRUE(std::regex_match(bundle->contactMail(), std::regex("[^@ ]+@[^@ ]+")));
  EXPECT_FALSE(bundle->probeHost().empty());
  EXPECT_FALSE(bundle->storeHost().empty());
  EXPECT_EQ(bundle->htmlFirstSites().size(), 2u);
}

TEST_F(NSBundleTest, TheInfoDictionaryHoldsNoSettingsSoPrintingItKeepsTheKeySecret) {
  const auto& info = NSBundle::mainBundle()->infoDictionary();
  EXPECT_EQ(info.at("CFBundleShortVersionString"), "1.0");
  EXPECT_FALSE(info.contains(NSBundle::kSettingsKey));
  EXPECT_EQ(describe(info).find("k7%mq2Lr"), std::string::npos);
}

TEST_F(NSBundleTest, TestsInstallABundleOfTheirOwnValues) {
  const Value info = Value::parse(R"({
    "CFBundleShortVersionString": "2.1", "CFBundleDisplayName": "X", "CFBundleIdentifier": "test.bundle",
    "AppSettings": {"ContentHost": "10.0.0.2:9000", "ReportHost": "report.test", "BackendPort": 8888,
                    "HtmlFirstSites": ["a.test"], "LoopbackPort": 18000}})");
  NSBundle::setMainBundle(std::make_shared<NSBundle>(info, "/nowhere"));

  const auto bundle = NSBundle::mainBundle();
  EXPECT_EQ(bundle->shortVersion(), "2.1");
  EXPECT_EQ(bundle->contentHost().authority(), "10.0.0.2:9000");
  EXPECT_EQ(bundle->reportHost().authority(), "report.test:8888");
  EXPECT_EQ(bundle->htmlFirstSites(), std::vector<std::string>{"a.test"});
  EXPECT_EQ(bundle->loopbackPort(), 18000);
  EXPECT_EQ(bundle->resourcePath(), "/nowhere");

  const auto changed = bundle->withSetting(NSBundle::kReportHostKey, "127.0.0.1:18081");
  EXPECT_EQ(changed->reportHost(), (Host{"127.0.0.1", 18081}));
  EXPECT_EQ(changed->shortVersion(), "2.1");
  EXPECT_EQ(bundle->reportHost().authority(), "report.test:8888");
}

TEST_F(NSBundleTest, MissingOrMistypedEntriesThrow) {
  const Value info = Value::parse(R"({"CFBundleShortVersionString": 2,
    "AppSettings": {"ContentHost": "not a host", "BackendPort": 8888, "LoopbackPort": 70000,
                    "HtmlFirstSites": ["a.test", 3]}})");
  const NSBundle bundle(info, "/nowhere");
  EXPECT_THROW(bundle.shortVersion(), std::runtime_error);
  EXPECT_THROW(bundle.displayName(), std::runtime_error);
  EXPECT_THROW(bundle.contentHost(), std::runtime_error);
  EXPECT_THROW(bundle.streamHost(), std::runtime_error);
  EXPECT_THROW(bundle.backendKey(), std::runtime_error);
  EXPECT_THROW(bundle.loopbackPort(), std::runtime_error);
  EXPECT_THROW(bundle.htmlFirstSites(), std::runtime_error);
  EXPECT_THROW(NSBundle::bundleAtPath("/nowhere"), std::runtime_error);
}

TEST(NSBundleHostTest, ParsesHostAndOptionalPort) {
  const struct {
    std::string text;
    std::optional<Host> expected;
  } cases[] = {
      {"example.org", Host{"example.org", 8888}},
      {"127.0.0.1:18080", Host{"127.0.0.1", 18080}},
      {"back_end-1.test:1", Host{"back_end-1.test", 1}},
      {"[::1]:9000", Host{"[::1]", 9000}},
      {"[::1]", Host{"[::1]", 8888}},
      {"", std::nullopt},
      {":80", std::nullopt},
      {"host:", std::nullopt},
      {"host:0", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:80x", std::nullopt},
      {"host:80:90", std::nullopt},
      {"http://host", std::nullopt},
      {"bad host", std::nullopt},
      {"user@host", std::nullopt},
      {"::1", std::nullopt},
      {"[::1", std::nullopt},
      {"[::1]x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Host::parse(c.text, 8888), c.expected) << c.text;
}

}  // namespace
