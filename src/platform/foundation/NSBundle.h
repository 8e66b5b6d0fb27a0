#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// The app bundle: the values of its Info.plist and the folder of its resources. The app's own
// settings (backend hosts and key, analytics key, store, ports) sit under "AppSettings" and are
// read through the typed accessors only: they are kept out of infoDictionary() so that printing
// the info dictionary cannot reveal the backend key. A bundle never changes once made, so any
// thread may read it. Accessors throw std::runtime_error when their entry is missing or of
// another type: a bundle without them is a broken install.
class NSBundle {
 public:
  // A host of the backend and the port it listens on.
  struct Host {
    std::string name;
    uint16_t port = 0;

    // "name" (on the default port) or "name:port"; an IPv6 literal stands in brackets. Nothing
    // when the name is empty or holds other characters than a host name has, or the port is not
    // a number from 1 to 65535.
    static std::optional<Host> parse(const std::string& text, uint16_t defaultPort);
    // "name:port", as it follows "http://" in an address.
    std::string authority() const;
    bool operator==(const Host&) const = default;
  };

  static constexpr const char* kSettingsKey = "AppSettings";
  static constexpr const char* kContentHostKey = "ContentHost";
  static constexpr const char* kReportHostKey = "ReportHost";
  static constexpr const char* kStreamHostKey = "StreamHost";
  static constexpr const char* kBackendPortKey = "BackendPort";
  static constexpr const char* kBackendKeyKey = "BackendKey";
  static constexpr const char* kAnalyticsAppKeyKey = "AnalyticsAppKey";
  static constexpr const char* kProbeHostKey = "ProbeHost";
  static constexpr const char* kStoreHostKey = "StoreHost";
  static constexpr const char* kStoreAppIdKey = "StoreAppId";
  static constexpr const char* kContactMailKey = "ContactMail";
  static constexpr const char* kHtmlFirstSitesKey = "HtmlFirstSites";
  static constexpr const char* kLoopbackPortKey = "LoopbackPort";

  // A bundle of the given Info.plist dictionary, settings included, with its resources in the folder.
  NSBundle(const Value& infoDictionary, std::filesystem::path resourcePath);
  // The bundle whose Info.plist lies in the folder; throws when the file is missing or holds no dictionary.
  static std::shared_ptr<NSBundle> bundleAtPath(const std::filesystem::path& folder);

  // The process-wide bundle, read from the app's resources on first use (throws when they are unreadable).
  static std::shared_ptr<const NSBundle> mainBundle();
  // Installs another main bundle (tests, start-up overrides); null returns to the app's resources.
  static void setMainBundle(std::shared_ptr<const NSBundle> bundle);

  // A copy of this bundle with one app setting replaced.
  std::shared_ptr<NSBundle> withSetting(const std::string& key, const Value& value) const;

  // The Info.plist values without "AppSettings".
  const Value& infoDictionary() const { return info_; }
  std::string shortVersion() const;
  std::string displayName() const;
  std::string bundleIdentifier() const;
  const std::filesystem::path& resourcePath() const { return resourcePath_; }

  Host contentHost() const;
  Host reportHost() const;
  Host streamHost() const;
  // The backend's cipher key. A secret: never write it to the log.
  std::string backendKey() const;
  std::string analyticsAppKey() const;
  // The public host whose reachability the availability monitor watches.
  std::string probeHost() const;
  std::string storeHost() const;
  std::string storeAppId() const;
  std::string contactMail() const;
  // Site keys whose pages the sniffer fetches as HTML before loading them.
  std::vector<std::string> htmlFirstSites() const;
  uint16_t loopbackPort() const;

 private:
  NSBundle(Value info, Value settings, std::filesystem::path resourcePath);

  Host host(const char* key) const;
  uint16_t port(const char* key) const;

  Value info_;
  Value settings_;
  std::filesystem::path resourcePath_;
};
