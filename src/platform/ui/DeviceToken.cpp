/*
 * Writes each byte as two lowercase hex digits, high nibble first, with a blank opening each group
 * of four after the first.
 */
#include "platform/ui/DeviceToken.h"

std::string DeviceToken::description() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "<";
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (i > 0 && i % 4 == 0) text += ' ';
    text += kDigits[bytes_[i] >> 4];
    text += kDigits[bytes_[i] & 0x0f];
  }
  return text + ">";
}
