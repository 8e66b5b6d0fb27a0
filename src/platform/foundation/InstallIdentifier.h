#pragma once

#include <string>

// A random UUID made on first use and kept in a file under the app home's Library/, so it stays
// the same across launches and changes only with a new install. Safe from any thread.
class InstallIdentifier {
 public:
  // The UUID text in upper case ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F") kept in the named file.
  static std::string kept(const std::string& fileName);
};
