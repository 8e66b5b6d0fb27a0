#pragma once

#include <string>

// The stream-resolution address of the stream host (its configured host and port): a sniffed
// address of a redirecting source is fetched or played through it. "o" is the Base64 of the
// address's bytes, "sid" the episode id and "v" the app's short version, each percent-encoded as a
// query value, so an id holding "&", "#" or a space stays one value. Any thread.
namespace StreamResolution {

inline constexpr const char* kPath = "m3u8";

std::string addressFor(const std::string& address, const std::string& episodeId);

}  // namespace StreamResolution
