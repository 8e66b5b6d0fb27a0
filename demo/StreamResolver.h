#pragma once

#include "demo/BackendServer.h"

// The stream-resolution address of the stream host: "/m3u8?o=<Base64 of an address>&sid=&v="
// redirects to the address. "o" is read raw from the request line, byte for byte, because the app
// sends its Base64 unescaped ("+" stays "+").
namespace StreamResolver {

inline constexpr const char* kPath = "m3u8";

BackendServer::Reply reply(const BackendServer::RecordedRequest& request);

}  // namespace StreamResolver
