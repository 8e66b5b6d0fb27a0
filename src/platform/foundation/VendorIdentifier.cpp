#include "platform/foundation/VendorIdentifier.h"

#include "platform/foundation/InstallIdentifier.h"

// Returns the identifier InstallIdentifier keeps under the name "VendorIdentifier.plist".
std::string VendorIdentifier::identifierForVendor() { return InstallIdentifier::kept("VendorIdentifier.plist"); }
