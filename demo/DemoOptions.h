#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The demo backend's command line.
class DemoOptions {
 public:
  static constexpr const char* kDefaultAddress = "127.0.0.1";
  static constexpr int kDefaultPort = 8888;

  std::string address = kDefaultAddress;
  int port = kDefaultPort;
  std::filesystem::path catalog;
  // Empty: no media.
  std::filesystem::path media;
  // False: served as if the catalog's ads switch were off (no splash, no placement, no creative).
  bool ads = true;
  bool help = false;

  // Reads the arguments after the program name. Throws std::invalid_argument, with a message for
  // the person at the terminal, on an unknown option, a missing value or an address that does not
  // parse. Whether the address is loopback is the server's to check.
  static DemoOptions parse(const std::vector<std::string>& arguments, std::filesystem::path defaultCatalog);
  static std::string usage();
};
