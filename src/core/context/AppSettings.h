#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/Value.h"

// The app's own settings: the "AppSettings" dictionary of a bundle's Info.plist (the main
// bundle's for current()). The backend key is a secret: never log it. Accessors throw
// std::runtime_error when their entry is missing or of another type, without the entry's value:
// a bundle without them is a broken install. A snapshot of one bundle, so any thread may read it.
class AppSettings {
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

  // The three hosts of the backend's scripts.
  enum class Backend { Content, Report, Stream };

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
  static constexpr const char* kAdServerKey = "AdServer";

  explicit AppSettings(std::shared_ptr<const NSBundle> bundle);
  // The settings of the main bundle as it is installed now.
  static AppSettings current();

  // A copy of the bundle with one setting replaced.
  static std::shared_ptr<NSBundle> bundleWithSetting(const NSBundle& bundle, const std::string& key,
                                                     const Value& value);
  // Installs a main bundle whose backend hosts are those that VIDEOAPP_CONTENT_HOST,
  // VIDEOAPP_REPORT_HOST and VIDEOAPP_STREAM_HOST name ("host" on the backend port, or
  // "host:port"), so that the demo and tests can point the app at loopback, and whose loopback
  // port is VIDEOAPP_LOOPBACK_PORT's. Empty variables are skipped; a text that is no host or port
  // is logged and left out.
  static void applyEnvironment();
  static constexpr const char* kLoopbackPortVariable = "VIDEOAPP_LOOPBACK_PORT";

  Host host(Backend backend) const;
  // "http://host:port/script" on the backend's host.
  std::string scriptAddress(Backend backend, const std::string& script) const;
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
  // "http://host:port" of the server the ad kits ask for creatives: the "AdServer" setting when
  // there is one, else the content host (the demo backend answers for the kits).
  std::string adServerAddress() const;

 private:
  const Value& settings() const;
  const std::string& text(const char* key) const;
  uint16_t port(const char* key) const;

  std::shared_ptr<const NSBundle> bundle_;
};
