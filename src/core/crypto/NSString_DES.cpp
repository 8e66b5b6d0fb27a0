/*
 * Runs the backend cipher with nettle's DES. keySchedule turns the key's first bytes into a
 * schedule shared by both directions. Each call processes the whole buffer block by block with no
 * chaining between blocks, then checks or adds the padding around it.
 */
#include "core/crypto/NSString_DES.h"

#include <nettle/des.h>

#include "platform/foundation/Base64.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/Utf8.h"

namespace {

// Output is sized from the input, so a reply of any length deciphers.
std::optional<des_ctx> keySchedule(const std::string& key) {
  // Longer keys are cut to their first DES_KEY_SIZE (8) bytes, as des_set_key reads only that
  // many.
  if (key.size() < DES_KEY_SIZE) return std::nullopt;
  des_ctx context;
  // des_set_key answers 0 for the weak keys; DES still runs with them, as the phone's library did.
  des_set_key(&context, reinterpret_cast<const uint8_t*>(key.data()));
  return context;
}

}  // namespace

std::optional<std::string> NSString_DES::decryptUseDESWithkey(const std::string& cipherText, const std::string& key) {
  const auto context = keySchedule(key);
  const auto bytes = Base64::decode(cipherText);
  // Empty input or a length off the 8-byte grid fails before any deciphering; 12 decoded bytes,
  // for example, give nothing.
  if (!context || !bytes || bytes->empty() || bytes->size() % DES_BLOCK_SIZE != 0) return std::nullopt;

  std::string plain(bytes->size(), '\0');
  des_decrypt(&*context, bytes->size(), reinterpret_cast<uint8_t*>(plain.data()),
              reinterpret_cast<const uint8_t*>(bytes->data()));

  // The last byte is the padding count: a text ending in three 0x03 bytes loses those three, and a
  // count of 0 or above 8 is rejected.
  const auto padding = static_cast<unsigned char>(plain.back());
  if (padding == 0 || padding > DES_BLOCK_SIZE) return std::nullopt;
  for (size_t i = plain.size() - padding; i < plain.size(); ++i) {
    if (static_cast<unsigned char>(plain[i]) != padding) return std::nullopt;
  }
  plain.resize(plain.size() - padding);
  if (!Utf8::isValid(plain)) return std::nullopt;
  return plain;
}

std::optional<std::string> NSString_DES::encryptUseDESWithkey(const std::string& plainText, const std::string& key) {
  const auto context = keySchedule(key);
  if (!context) {
    NSLog("DES加密失败");
    return std::nullopt;
  }
  // Always adds 1 to 8 bytes: a 16-byte text gets a whole block of eight 0x08 bytes, so decrypt
  // always finds padding to strip.
  const size_t padding = DES_BLOCK_SIZE - plainText.size() % DES_BLOCK_SIZE;
  std::string padded = plainText;
  padded.append(padding, static_cast<char>(padding));

  std::string cipher(padded.size(), '\0');
  des_encrypt(&*context, padded.size(), reinterpret_cast<uint8_t*>(cipher.data()),
              reinterpret_cast<const uint8_t*>(padded.data()));
  return Base64::encode(cipher);
}
