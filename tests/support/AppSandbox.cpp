/*
 * Points the main bundle's content, report and stream hosts at the sandbox's own fake backend. It
 * does this once on construction and again after each restart.
 */
#include "support/AppSandbox.h"

#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"

AppSandbox::AppSandbox() : server_(AppSettings::current().backendKey()) { setBackendHost(server_.host()); }

void AppSandbox::restart() {
  PlatformSandbox::restart();
  setBackendHost(server_.host());
}

void AppSandbox::setBackendHost(const std::string& host) {
  std::shared_ptr<const NSBundle> bundle = NSBundle::mainBundle();
  // Each bundleWithSetting call builds on the previous result, so all three settings are in place
  // before the single setMainBundle.
  for (const char* key : {AppSettings::kContentHostKey, AppSettings::kReportHostKey, AppSettings::kStreamHostKey}) {
    bundle = AppSettings::bundleWithSetting(*bundle, key, host);
  }
  NSBundle::setMainBundle(bundle);
}
