#pragma once

#include <string>

// The vendor identifier of this install: a random UUID made on first use and kept under the app
// home's Library/, so it stays the same across launches and changes only with a new install.
class VendorIdentifier {
 public:
  // The UUID text in upper case, as the phone writes it ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
  // Safe from any thread.
  static std::string identifierForVendor();
};
