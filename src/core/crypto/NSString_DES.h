#pragma once

#include <optional>
#include <string>

// The backend's text cipher: single DES in ECB mode with PKCS#7 padding, keyed by the first 8
// UTF-8 bytes of the key text, carried as Base64. Stateless; safe on any thread.
namespace NSString_DES {

// The plain UTF-8 text of a Base64 cipher text; nothing on bad Base64, a length that is not a
// whole number of blocks, bad padding, output that is not UTF-8, or a key shorter than 8 bytes.
std::optional<std::string> decryptUseDESWithkey(const std::string& cipherText, const std::string& key);
// The Base64 cipher text of the text's bytes; nothing (after the console line "DES加密失败")
// when the key is shorter than 8 bytes.
std::optional<std::string> encryptUseDESWithkey(const std::string& plainText, const std::string& key);

}  // namespace NSString_DES
