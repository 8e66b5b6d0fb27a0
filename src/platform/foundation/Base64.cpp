/*
 * Wraps nettle's Base64 coder. Encoding sizes its output exactly from the raw-length macro, while
 * decoding sizes a buffer from an upper bound and then trims it.
 */
#include "platform/foundation/Base64.h"

#include <nettle/base64.h>

std::string Base64::encode(std::string_view bytes) {
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(text.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  return text;
}

std::optional<std::string> Base64::decode(std::string_view text) {
  base64_decode_ctx context;
  base64_decode_init(&context);
  std::string bytes(BASE64_DECODE_LENGTH(text.size()), '\0');
  size_t length = bytes.size();
  // length goes in as the buffer's capacity and comes back as the number of bytes written.
  if (!base64_decode_update(&context, &length, reinterpret_cast<uint8_t*>(bytes.data()), text.size(), text.data())) {
    return std::nullopt;
  }
  // Final fails when the text stops partway through a group.
  if (!base64_decode_final(&context)) return std::nullopt;
  bytes.resize(length);
  return bytes;
}
