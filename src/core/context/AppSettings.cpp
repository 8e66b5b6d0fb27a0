/*
 * Reads the app's settings out of a bundle's "AppSettings" dictionary and checks each entry's form
 * as it reads it. Host entries are split into name and port by Host::parse, which host() and
 * adServerAddress() both call with "BackendPort" as the default port. applyEnvironment goes the
 * other way: it builds a new main bundle one accepted variable at a time through bundleWithSetting
 * and installs it once, after every variable has been looked at.
 */
#include "core/context/AppSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/foundation/NSLog.h"

namespace {

// Ties each backend to its settings key and to the environment variable that may override it;
// applyEnvironment walks these rows and settingKeyOf looks one up.
struct BackendHost {
  AppSettings::Backend backend;
  const char* settingKey;
  const char* variable;
};

constexpr BackendHost kBackendHosts[] = {
    {AppSettings::Backend::Content, AppSettings::kContentHostKey, "VIDEOAPP_CONTENT_HOST"},
    {AppSettings::Backend::Report, AppSettings::kReportHostKey, "VIDEOAPP_REPORT_HOST"},
    {AppSettings::Backend::Stream, AppSettings::kStreamHostKey, "VIDEOAPP_STREAM_HOST"},
};

// Every Backend value has a row in kBackendHosts, so the search always finds one before the end.
const char* settingKeyOf(AppSettings::Backend backend) {
  const auto found = std::find_if(std::begin(kBackendHosts), std::end(kBackendHosts),
                                  [backend](const BackendHost& host) { return host.backend == backend; });
  return found->settingKey;
}

std::optional<uint16_t> parsePort(std::string_view text) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Accepts only a whole decimal text from 1 to 65535: "080" passes as 80, while "8080x", "0",
  // "+80", "70000" and "" give nothing.
  if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > 65535) return std::nullopt;
  return static_cast<uint16_t>(number);
}

// Checks characters, not labels, so "..", "-a" or "a..b" pass as host names.
bool isHostName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

// Needs at least one character between the brackets, each a hex digit, colon or dot, as in
// "[::1]".
bool isBracketedAddress(std::string_view name) {
  return name.size() > 2 && name.front() == '[' && name.back() == ']' &&
         std::all_of(name.begin() + 1, name.end() - 1, [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
         });
}

}  // namespace

std::optional<AppSettings::Host> AppSettings::Host::parse(const std::string& text, uint16_t defaultPort) {
  // The port separator is the colon after the name; an IPv6 literal carries its own colons in brackets.
  const size_t nameEnd = text.starts_with('[') ? text.find(']') + 1 : text.find(':');
  const std::string_view whole(text);
  const std::string_view name = nameEnd == 0 || nameEnd == std::string::npos ? whole : whole.substr(0, nameEnd);
  if (!isHostName(name) && !isBracketedAddress(name)) return std::nullopt;
  if (name.size() == whole.size()) return Host{std::string(name), defaultPort};
  // Reached only for a bracketed name followed by more text, as in "[::1]x", since an unbracketed
  // name always ends at a colon or at the end.
  if (whole[name.size()] != ':') return std::nullopt;
  // An empty port, as in "host:", fails parsePort and so rejects the whole text.
  const auto port = parsePort(whole.substr(name.size() + 1));
  if (!port) return std::nullopt;
  return Host{std::string(name), *port};
}

// Bracketed names keep their brackets, so "[::1]" on port 80 gives "[::1]:80".
std::string AppSettings::Host::authority() const { return name + ":" + std::to_string(port); }

AppSettings::AppSettings(std::shared_ptr<const NSBundle> bundle) : bundle_(std::move(bundle)) {}

AppSettings AppSettings::current() { return AppSettings(NSBundle::mainBundle()); }

std::shared_ptr<NSBundle> AppSettings::bundleWithSetting(const NSBundle& bundle, const std::string& key,
                                                         const Value& value) {
  const Value& current = bundle.objectForInfoDictionaryKey(kSettingsKey);
  // A missing or non-dictionary entry is replaced by an empty object, so the new bundle then holds
  // just this one setting.
  Value settings = current.is_object() ? current : Value::object();
  settings[key] = value;
  return bundle.withInfoValue(kSettingsKey, std::move(settings));
}

void AppSettings::applyEnvironment() {
  auto bundle = NSBundle::mainBundle();
  for (const auto& host : kBackendHosts) {
    const char* text = std::getenv(host.variable);
    if (!text || !*text) continue;
    // Only the form is checked here; the backend port is added where the text has none.
    if (!Host::parse(text, 1)) {
      NSLog("ignoring %@=%@: not a host or host:port", host.variable, text);
      continue;
    }
    // The host is stored as the variable's raw text, port left out when it had none, so host()
    // fills in BackendPort later.
    bundle = bundleWithSetting(*bundle, host.settingKey, text);
  }
  // Apps on one machine would otherwise share the fixed port of their cached plays' server.
  if (const char* text = std::getenv(kLoopbackPortVariable); text && *text) {
    if (const auto port = parsePort(text)) {
      // Stored as a number, the only form port() accepts.
      bundle = bundleWithSetting(*bundle, kLoopbackPortKey, Value(*port));
    } else {
      NSLog("ignoring %@=%@: not a port number", kLoopbackPortVariable, text);
    }
  }
  // Installed even when no variable was set, replacing the main bundle with an equal copy.
  NSBundle::setMainBundle(bundle);
}

AppSettings::Host AppSettings::host(Backend backend) const {
  const char* key = settingKeyOf(backend);
  // Both the host text and BackendPort are read before parsing, so a missing or bad BackendPort
  // throws even for a host that names its own port.
  const auto parsed = Host::parse(text(key), port(kBackendPortKey));
  if (!parsed) throw std::runtime_error(std::string("\"") + key + "\" is no host: " + text(key));
  return *parsed;
}

std::string AppSettings::scriptAddress(Backend backend, const std::string& script) const {
  return "http://" + host(backend).authority() + "/" + script;
}

std::string AppSettings::backendKey() const { return text(kBackendKeyKey); }
std::string AppSettings::analyticsAppKey() const { return text(kAnalyticsAppKeyKey); }
std::string AppSettings::probeHost() const { return text(kProbeHostKey); }
std::string AppSettings::storeHost() const { return text(kStoreHostKey); }
std::string AppSettings::storeAppId() const { return text(kStoreAppIdKey); }
std::string AppSettings::contactMail() const { return text(kContactMailKey); }
uint16_t AppSettings::loopbackPort() const { return port(kLoopbackPortKey); }

std::vector<std::string> AppSettings::htmlFirstSites() const {
  std::vector<std::string> sites;
  for (const auto& site : requireArray(settings(), kHtmlFirstSitesKey)) {
    // A non-text entry throws rather than being skipped, so the list comes back whole or not at
    // all.
    if (!site.is_string()) {
      throw std::runtime_error(std::string("\"") + kHtmlFirstSitesKey + "\" holds a non-text entry");
    }
    sites.push_back(site.get<std::string>());
  }
  return sites;
}

std::string AppSettings::adServerAddress() const {
  const Value& entry = valueForKey(settings(), kAdServerKey);
  // An AdServer entry that is not text or does not parse falls back to the content host without an
  // error; BackendPort is read here only for a text entry.
  const auto own = entry.is_string() ? Host::parse(entry.get<std::string>(), port(kBackendPortKey)) : std::nullopt;
  return "http://" + (own ? *own : host(Backend::Content)).authority();
}

const Value& AppSettings::settings() const { return bundle_->dictionaryForInfoDictionaryKey(kSettingsKey); }

const std::string& AppSettings::text(const char* key) const { return requireString(settings(), key); }

uint16_t AppSettings::port(const char* key) const {
  const Value& entry = valueForKey(settings(), key);
  // Only integers from 1 to 65535 pass; 0, 70000 or the text "8080" throw.
  if (!entry.is_number_integer() || entry.get<int64_t>() < 1 || entry.get<int64_t>() > 65535) {
    throw std::runtime_error(std::string("\"") + key + "\" is no port number");
  }
  return static_cast<uint16_t>(entry.get<int64_t>());
}
