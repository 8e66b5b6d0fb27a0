/*
 * Builds the click report's address on the report backend from the handle's click script, and its
 * three form fields, read fresh on every call.
 */
#include "ads/AdClickReport.h"

#include "ads/AdHandle.h"
#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/VendorIdentifier.h"

std::string AdClickReport::address() {
  return AppSettings::current().scriptAddress(AppSettings::Backend::Report, AdHandle::kClickScript);
}

// The source id comes in already formatted as text.
Value AdClickReport::fields(const std::string& sourceId) {
  return Value{{"i", sourceId},
               {"v", NSBundle::mainBundle()->shortVersion()},
               {"d", VendorIdentifier::identifierForVendor()}};
}
