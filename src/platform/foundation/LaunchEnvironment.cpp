/*
 * Reads start-up variables: VIDEOAPP_HOME sets the app home, and each valid host override is
 * folded into a copy of the main bundle. That copy is installed once, after all three overrides
 * have been seen.
 */
#include "platform/foundation/LaunchEnvironment.h"

#include <cstdlib>
#include <string>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"

namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to the empty text counts as unset.
  return value && *value ? value : nullptr;
}

}  // namespace

void LaunchEnvironment::apply() {
  if (const char* home = variable("VIDEOAPP_HOME")) AppHome::setRoot(home);

  struct Override {
    const char* variable;
    const char* settingKey;
  };
  static constexpr Override hostOverrides[] = {
      {"VIDEOAPP_CONTENT_HOST", NSBundle::kContentHostKey},
      {"VIDEOAPP_REPORT_HOST", NSBundle::kReportHostKey},
      {"VIDEOAPP_STREAM_HOST", NSBundle::kStreamHostKey},
  };
  std::shared_ptr<const NSBundle> bundle = NSBundle::mainBundle();
  for (const auto& entry : hostOverrides) {
    const char* text = variable(entry.variable);
    if (!text) continue;
    // Only the form is checked here; the bundle adds its backend port where the text has none.
    if (!NSBundle::Host::parse(text, 1)) {
      NSLog("ignoring %@=%@: not a host or host:port", entry.variable, text);
      continue;
    }
    // Each override builds on the bundle left by the one before, so every valid one ends up in the
    // installed bundle.
    bundle = bundle->withSetting(entry.settingKey, text);
  }
  NSBundle::setMainBundle(bundle);
}
