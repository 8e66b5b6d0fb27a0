/*
 * Checks AppSettings, which reads backend hosts, ports, keys and site lists from a bundle's
 * "AppSettings" dictionary and throws std::runtime_error on an entry that is missing or mistyped.
 * Tests build bundles from JSON, swap the main bundle, or set environment variables and call
 * applyEnvironment to redirect hosts. Host::parse takes "host" or "host:port" with bracketed IPv6
 * and falls back to a given default port.
 */
#include "core/context/AppSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "support/LogCapture.h"
#include "support/ProcessReset.h"
#include "support/ScopedEnvironment.h"

namespace {

using Host = AppSettings::Host;
using Backend = AppSettings::Backend;

class AppSettingsTest : public ::testing::Test {
 protected:
  // Held as a member so it spans exactly one test, from construction to destruction.
  ProcessReset reset;
};

TEST_F(AppSettingsTest, TheAppsBundleHoldsItsSettings) {
  const auto settings = AppSettings::current();
  // The app's own bundle points all three backends at the same loopback host and port.
  EXPECT_EQ(settings.host(Backend::Content), (Host{"127.0.0.1", 8888}));
  EXPECT_EQ(settings.host(Backend::Report), (Host{"127.0.0.1", 8888}));
  EXPECT_EQ(settings.host(Backend::Stream), (Host{"127.0.0.1", 8888}));
  EXPECT_EQ(settings.backendKey(), "k7%mq2Lr");
  EXPECT_EQ(settings.loopbackPort(), 12345);
  // Only the shape of these values is checked, not their contents.
  EXPECT_TRUE(std::regex_match(settings.analyticsAppKey(), std::regex("[0-9a-f]{24}")));
  EXPECT_TRUE(std::regex_match(settings.storeAppId(), std::regex("[0-9]+")));
  EXPECT_TRUE(std::regex_match(settings.contactMail(), std::regex("[^@ ]+@[^@ ]+")));
  EXPECT_FALSE(settings.probeHost().empty());
  EXPECT_FALSE(settings.storeHost().empty());
  EXPECT_EQ(settings.htmlFirstSites().size(), 2u);
}

TEST_F(AppSettingsTest, ScriptAddressesGoToTheirHostOnItsPort) {
  const Value info = Value::parse(R"({"AppSettings": {
    "ContentHost": "10.0.0.2:9000", "ReportHost": "report.test", "StreamHost": "[::1]", "BackendPort": 8888,
    "HtmlFirstSites": ["a.test"], "LoopbackPort": 18000}})");
  const AppSettings settings(std::make_shared<NSBundle>(info, "/nowhere"));
  // ContentHost carries its own port 9000, so BackendPort 8888 applies only to hosts given without
  // one; the bracketed IPv6 host stays bracketed in the address.
  EXPECT_EQ(settings.scriptAddress(Backend::Content, "init.php"), "http://10.0.0.2:9000/init.php");
  EXPECT_EQ(settings.scriptAddress(Backend::Report, "add_device_kelpowin.php"),
            "http://report.test:8888/add_device_kelpowin.php");
  EXPECT_EQ(settings.scriptAddress(Backend::Stream, "m3u8"), "http://[::1]:8888/m3u8");
  EXPECT_EQ(settings.htmlFirstSites(), std::vector<std::string>{"a.test"});
  EXPECT_EQ(settings.loopbackPort(), 18000);
}

TEST_F(AppSettingsTest, ABundleWithOneSettingReplacedKeepsTheRest) {
  const auto bundle = NSBundle::mainBundle();
  // bundleWithSetting builds a new bundle with one key replaced, and it is installed as the main
  // bundle.
  NSBundle::setMainBundle(AppSettings::bundleWithSetting(*bundle, AppSettings::kReportHostKey, "127.0.0.1:18081"));

  EXPECT_EQ(AppSettings::current().host(Backend::Report), (Host{"127.0.0.1", 18081}));
  EXPECT_EQ(AppSettings::current().backendKey(), "k7%mq2Lr");
  EXPECT_EQ(NSBundle::mainBundle()->shortVersion(), "1.0");
  // The bundle captured before the swap still answers its old report host, so the original was not
  // changed.
  EXPECT_EQ(AppSettings(bundle).host(Backend::Report), (Host{"127.0.0.1", 8888}));
}

// Every accessor throws on its own bad entry: an unparsable host, an absent StreamHost, no backend
// key, a port of 70000 beyond 65535, and a non-string in the site list.
TEST_F(AppSettingsTest, MissingOrMistypedEntriesThrow) {
  const Value info = Value::parse(R"({"AppSettings": {"ContentHost": "not a host", "BackendPort": 8888,
                                      "LoopbackPort": 70000, "HtmlFirstSites": ["a.test", 3]}})");
  const AppSettings settings(std::make_shared<NSBundle>(info, "/nowhere"));
  EXPECT_THROW(settings.host(Backend::Content), std::runtime_error);
  EXPECT_THROW(settings.host(Backend::Stream), std::runtime_error);
  EXPECT_THROW(settings.backendKey(), std::runtime_error);
  EXPECT_THROW(settings.loopbackPort(), std::runtime_error);
  EXPECT_THROW(settings.htmlFirstSites(), std::runtime_error);

  // An empty dictionary throws too, rather than answering an empty key.
  const AppSettings none(std::make_shared<NSBundle>(Value::object(), "/nowhere"));
  EXPECT_THROW(none.backendKey(), std::runtime_error);
}

TEST(AppSettingsHostTest, ParsesHostAndOptionalPort) {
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
  // Ports must lie in 1 to 65535 and be all digits; schemes, spaces, user parts, a second colon
  // and unbracketed or half-bracketed IPv6 are rejected.
  for (const auto& c : cases) EXPECT_EQ(Host::parse(c.text, 8888), c.expected) << c.text;
}

class AppSettingsEnvironmentTest : public AppSettingsTest {
 protected:
  ScopedEnvironment environment;
};

TEST_F(AppSettingsEnvironmentTest, VariablesPointTheBackendHostsAtLoopback) {
  environment.set("VIDEOAPP_CONTENT_HOST", "127.0.0.1:18080")
      .set("VIDEOAPP_REPORT_HOST", "localhost")
      .set("VIDEOAPP_STREAM_HOST", "[::1]:18082")
      .set("VIDEOAPP_LOOPBACK_PORT", "23456");
  // The variables take effect through applyEnvironment, which is called after they are set.
  AppSettings::applyEnvironment();

  const auto settings = AppSettings::current();
  EXPECT_EQ(settings.host(Backend::Content), (Host{"127.0.0.1", 18080}));
  // A host without a port takes the default 8888.
  EXPECT_EQ(settings.host(Backend::Report), (Host{"localhost", 8888}));
  EXPECT_EQ(settings.host(Backend::Stream), (Host{"[::1]", 18082}));
  EXPECT_EQ(settings.backendKey(), "k7%mq2Lr");
  EXPECT_EQ(settings.loopbackPort(), 23456);
}

TEST_F(AppSettingsEnvironmentTest, EmptyOrMalformedVariablesChangeNothing) {
  // The report host has a scheme and a path, so Host::parse rejects it; an empty content host is
  // skipped as well.
  environment.set("VIDEOAPP_CONTENT_HOST", "").set("VIDEOAPP_REPORT_HOST", "http://evil:80/x");
  const auto portBefore = AppSettings::current().loopbackPort();
  for (const char* port : {"", "0", "65536", "12x", "-1"}) {
    SCOPED_TRACE(port);
    environment.set("VIDEOAPP_LOOPBACK_PORT", port);
    LogCapture log;
    AppSettings::applyEnvironment();

    const auto settings = AppSettings::current();
    EXPECT_EQ(settings.host(Backend::Content), (Host{"127.0.0.1", 8888}));
    EXPECT_EQ(settings.host(Backend::Report), (Host{"127.0.0.1", 8888}));
    EXPECT_TRUE(log.contains("ignoring VIDEOAPP_REPORT_HOST"));
    EXPECT_EQ(settings.loopbackPort(), portBefore);
    // An empty port variable is ignored without a log line, while every malformed one is logged as
    // ignored.
    EXPECT_EQ(log.contains("ignoring VIDEOAPP_LOOPBACK_PORT"), *port != '\0');
  }
}

}  // namespace
