#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The push token the system hands the app: opaque bytes.
class DeviceToken {
 public:
  explicit DeviceToken(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // The text the app registers with its backend, as the phone describes any data:
  // "<" + lowercase hex in groups of 4 bytes separated by blanks + ">" ("<>" when empty).
  std::string description() const;

 private:
  std::vector<uint8_t> bytes_;
};
