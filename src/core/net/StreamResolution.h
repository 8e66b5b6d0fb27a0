#pragma once

#include <string>

// The stream-resolution address of the stream host: a sniffed address of a redirecting source is
// fetched through it. "o" is the raw Base64 of the address's bytes, not escaped (the backend
// decodes it byte for byte), "sid" the episode id and "v" the app's short version.
namespace StreamResolution {

inline constexpr const char* kPath = "m3u8";

std::string addressFor(const std::string& address, const std::string& episodeId);

}  // namespace StreamResolution
