#include "support/AppSandbox.h"

#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"
#include "platform/net/NetworkState.h"

AppSandbox::AppSandbox() : server_(AppSettings::current().backendKey()) { prepare(); }

void AppSandbox::restart() {
  time_.loop().reset();
  ProcessReset::resetAll();
  prepare();
}

void AppSandbox::setBackendHost(const std::string& host) {
  std::shared_ptr<const NSBundle> bundle = NSBundle::mainBundle();
  for (const char* key : {AppSettings::kContentHostKey, AppSettings::kReportHostKey, AppSettings::kStreamHostKey}) {
    bundle = AppSettings::bundleWithSetting(*bundle, key, host);
  }
  NSBundle::setMainBundle(bundle);
}

void AppSandbox::prepare() {
  setBackendHost(server_.host());
  NetworkState::set(NetworkStatus::ReachableViaWiFi);
}
