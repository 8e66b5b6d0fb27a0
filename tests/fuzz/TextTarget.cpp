// A fetched page's body as text: the input's first line is the Content-Type value, the rest the
// body bytes. Whatever the charset says and whatever the bytes are, the text is UTF-8.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Utf8.h"
#include "platform/net/ResponseText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Fuzz::bytesOf(data, size);
  const auto [contentType, body] = Fuzz::splitFirstLine(input);
  Fuzz::check(Utf8::isValid(ResponseText::decode(body, contentType)), "a decoded body is UTF-8");
  return 0;
}
