/*
 * Hashes a string or a file's bytes with nettle's MD5 and returns the 32-character lowercase hex
 * digest; a file that cannot be opened gives nothing.
 */
#include "core/net/NSString_MD5.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/foundation/Utf8.h"

namespace {

std::string hexDigest(md5_ctx& context) {
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&context, MD5_DIGEST_SIZE, digest);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * MD5_DIGEST_SIZE);
  for (const uint8_t byte : digest) {
    // The high nibble comes first, so byte 0x3A becomes "3a".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace

std::string NSString_MD5::MD5Hash(const std::string& text) {
  // Only the first min(UTF-16 length, byte length) bytes are hashed: for ASCII that is every byte,
  // while "é" (2 UTF-8 bytes, 1 UTF-16 unit) hashes 1 byte.
  const size_t length = std::min(Utf8::utf16Length(text), text.size());
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, length, reinterpret_cast<const uint8_t*>(text.data()));
  return hexDigest(context);
}

std::optional<std::string> NSString_MD5::stringWithMD5OfFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  md5_ctx context;
  md5_init(&context);
  char buffer[4096];
  // The loop runs while a full read succeeds or a short last read still got bytes; a 5000-byte
  // file hashes 4096 and then 904.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    md5_update(&context, static_cast<size_t>(file.gcount()), reinterpret_cast<const uint8_t*>(buffer));
  }
  return hexDigest(context);
}
