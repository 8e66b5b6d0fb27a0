/*
 * Computes lower-case hex MD5 digests with nettle, either of a text or of a file read in 4096-byte
 * chunks. Both end in hexDigest, which finalizes the context into 32 hex characters.
 */
#include "core/crypto/NSString_MD5.h"

#include <nettle/md5.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/foundation/Utf8.h"

namespace {

std::string hexDigest(md5_ctx& context) {
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&context, MD5_DIGEST_SIZE, digest);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * MD5_DIGEST_SIZE);
  for (const uint8_t byte : digest) {
    // High nibble first, so the byte 0xA5 becomes "a5".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace

std::string NSString_MD5::MD5Hash(const std::string& text) {
  // The hashed length is the smaller of Utf8::utf16Length and the byte count, so it never runs
  // past the text's bytes.
  const size_t length = std::min(Utf8::utf16Length(text), text.size());
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, length, reinterpret_cast<const uint8_t*>(text.data()));
  return hexDigest(context);
}

std::optional<std::string> NSString_MD5::stringWithMD5OfFile(const std::filesystem::path& path) {
  // The unique_ptr closes the file on every return, the read-error one included.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  md5_ctx context;
  md5_init(&context);
  uint8_t buffer[4096];
  size_t length = 0;
  while ((length = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) md5_update(&context, length, buffer);
  // A read that fails (a folder opens but cannot be read) must not pass for an empty file.
  if (std::ferror(file.get())) return std::nullopt;
  return hexDigest(context);
}
