/*
 * Returns the identifier InstallIdentifier keeps under this class's own plist name.
 */
#include "platform/kits/AdvertisingIdentifier.h"

#include "platform/foundation/InstallIdentifier.h"

std::string AdvertisingIdentifier::advertisingIdentifier() { return InstallIdentifier::kept("AdvertisingIdentifier.plist"); }
