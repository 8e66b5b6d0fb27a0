#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The digest text that names episodes, segments and cache files: 32 lowercase hexadecimal digits
// of MD5. Stateless; safe on any thread.
namespace NSString_MD5 {

// MD5 over as many leading UTF-8 bytes of the text as the text has UTF-16 code units. That is
// the whole text when it is ASCII; stored keys depend on this exact rule, so it must not change.
std::string MD5Hash(const std::string& text);
// The digest of a file's contents; nothing when it cannot be opened or read.
std::optional<std::string> stringWithMD5OfFile(const std::filesystem::path& path);

}  // namespace NSString_MD5
