#include "platform/foundation/NSBundle.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <stdexcept>

#include "platform/foundation/PropertyList.h"

namespace {

std::mutex& mainBundleMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const NSBundle>& installedMainBundle() {
  static std::shared_ptr<const NSBundle> bundle;
  return bundle;
}

std::optional<uint16_t> parsePort(std::string_view text) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > 65535) return std::nullopt;
  return static_cast<uint16_t>(number);
}

bool isHostName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
}

bool isBracketedAddress(std::string_view name) {
  return name.size() > 2 && name.front() == '[' && name.back() == ']' &&
         std::all_of(name.begin() + 1, name.end() - 1, [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
         });
}

}  // namespace

std::optional<NSBundle::Host> NSBundle::Host::parse(const std::string& text, uint16_t defaultPort) {
  // The port separator is the colon after the name; an IPv6 literal carries its own colons in brackets.
  const size_t nameEnd = text.starts_with('[') ? text.find(']') + 1 : text.find(':');
  const std::string_view whole(text);
  const std::string_view name = nameEnd == 0 || nameEnd == std::string::npos ? whole : whole.substr(0, nameEnd);
  if (!isHostName(name) && !isBracketedAddress(name)) return std::nullopt;
  if (name.size() == whole.size()) return Host{std::string(name), defaultPort};
  if (whole[name.size()] != ':') return std::nullopt;
  const auto port = parsePort(whole.substr(name.size() + 1));
  if (!port) return std::nullopt;
  return Host{std::string(name), *port};
}

std::string NSBundle::Host::authority() const { return name + ":" + std::to_string(port); }

NSBundle::NSBundle(const Value& infoDictionary, std::filesystem::path resourcePath)
    : NSBundle(infoDictionary, valueForKey(infoDictionary, kSettingsKey), std::move(resourcePath)) {}

NSBundle::NSBundle(Value info, Value settings, std::filesystem::path resourcePath)
    : info_(std::move(info)), settings_(std::move(settings)), resourcePath_(std::move(resourcePath)) {
  if (info_.is_object()) info_.erase(kSettingsKey);
}

std::shared_ptr<NSBundle> NSBundle::bundleAtPath(const std::filesystem::path& folder) {
  const auto file = folder / "Info.plist";
  const auto info = PropertyList::read(file);
  if (!info || !info->is_object()) throw std::runtime_error("cannot read the bundle file " + file.string());
  return std::make_shared<NSBundle>(*info, folder);
}

std::shared_ptr<const NSBundle> NSBundle::mainBundle() {
  std::lock_guard lock(mainBundleMutex());
  auto& bundle = installedMainBundle();
  if (!bundle) bundle = bundleAtPath(VIDEOAPP_RESOURCES_DIR);
  return bundle;
}

void NSBundle::setMainBundle(std::shared_ptr<const NSBundle> bundle) {
  std::lock_guard lock(mainBundleMutex());
  installedMainBundle() = std::move(bundle);
}

std::shared_ptr<NSBundle> NSBundle::withSetting(const std::string& key, const Value& value) const {
  Value settings = settings_.is_object() ? settings_ : Value::object();
  settings[key] = value;
  return std::shared_ptr<NSBundle>(new NSBundle(info_, std::move(settings), resourcePath_));
}

std::string NSBundle::shortVersion() const { return requireString(info_, "CFBundleShortVersionString"); }
std::string NSBundle::displayName() const { return requireString(info_, "CFBundleDisplayName"); }
std::string NSBundle::bundleIdentifier() const { return requireString(info_, "CFBundleIdentifier"); }

NSBundle::Host NSBundle::contentHost() const { return host(kContentHostKey); }
NSBundle::Host NSBundle::reportHost() const { return host(kReportHostKey); }
NSBundle::Host NSBundle::streamHost() const { return host(kStreamHostKey); }
std::string NSBundle::backendKey() const { return requireString(settings_, kBackendKeyKey); }
std::string NSBundle::analyticsAppKey() const { return requireString(settings_, kAnalyticsAppKeyKey); }
std::string NSBundle::probeHost() const { return requireString(settings_, kProbeHostKey); }
std::string NSBundle::storeHost() const { return requireString(settings_, kStoreHostKey); }
std::string NSBundle::storeAppId() const { return requireString(settings_, kStoreAppIdKey); }
std::string NSBundle::contactMail() const { return requireString(settings_, kContactMailKey); }
uint16_t NSBundle::loopbackPort() const { return port(kLoopbackPortKey); }

std::vector<std::string> NSBundle::htmlFirstSites() const {
  std::vector<std::string> sites;
  for (const auto& site : requireArray(settings_, kHtmlFirstSitesKey)) {
    if (!site.is_string()) {
      throw std::runtime_error(std::string("\"") + kHtmlFirstSitesKey + "\" holds a non-text entry");
    }
    sites.push_back(site.get<std::string>());
  }
  return sites;
}

NSBundle::Host NSBundle::host(const char* key) const {
  const auto host = Host::parse(requireString(settings_, key), port(kBackendPortKey));
  if (!host) throw std::runtime_error(std::string("\"") + key + "\" is no host: " + requireString(settings_, key));
  return *host;
}

uint16_t NSBundle::port(const char* key) const {
  const Value& entry = valueForKey(settings_, key);
  if (!entry.is_number_integer() || entry.get<int64_t>() < 1 || entry.get<int64_t>() > 65535) {
    throw std::runtime_error(std::string("\"") + key + "\" is no port number");
  }
  return static_cast<uint16_t>(entry.get<int64_t>());
}
