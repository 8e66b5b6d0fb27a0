// A backend reply as the client takes it: deciphered with the bundle's key, then read as the
// envelope and judged. The backend speaks plain HTTP and its key ships with the app, so anyone on
// the path can send any reply. An input starting with "E" is the enciphered body that follows;
// any other input is the plain JSON, enciphered here first, so the fuzzer's JSON reaches the
// envelope through the whole route.
#include <memory>
#include <optional>
#include <string>

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "core/model/ApiResponse.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Utf8.h"

namespace {

const std::string& backendKey() {
  static const std::string key = AppSettings::current().backendKey();
  return key;
}

// The client's reading of a deciphered body: the envelope, null when the body is none.
void readEnvelope(const std::string& plain) {
  if (const auto envelope = ApiResponse::initWithJson(plain)) envelope->toDictionary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Fuzz::bytesOf(data, size);
  if (input.starts_with('E')) {
    if (const auto plain = NSString_DES::decryptUseDESWithkey(input.substr(1), backendKey())) {
      Fuzz::check(Utf8::isValid(*plain), "a deciphered body is UTF-8");
      readEnvelope(*plain);
    }
    return 0;
  }
  const auto cipher = NSString_DES::encryptUseDESWithkey(input, backendKey());
  Fuzz::check(cipher.has_value(), "the bundle's key enciphers");
  const auto plain = NSString_DES::decryptUseDESWithkey(*cipher, backendKey());
  // Deciphering gives back what was enciphered, unless that was no UTF-8 text.
  Fuzz::check(Utf8::isValid(input) ? plain == input : !plain, "deciphering undoes enciphering");
  if (plain) readEnvelope(*plain);
  return 0;
}
