#pragma once

#include <string>
#include <utility>

// The address an item plays: a file on this machine (a cached mp4) or a network address.
class MediaURL {
 public:
  static MediaURL fileURLWithPath(std::string path) { return MediaURL(std::move(path), true); }
  static MediaURL URLWithString(std::string address) { return MediaURL(std::move(address), false); }

  const std::string& address() const { return address_; }
  bool isFileURL() const { return isFile_; }

 private:
  MediaURL(std::string address, bool isFile) : address_(std::move(address)), isFile_(isFile) {}

  std::string address_;
  bool isFile_;
};
