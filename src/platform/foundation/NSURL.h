#pragma once

#include <optional>
#include <string>

// An address as the phone's URL class takes it from a text: only the characters an address may
// hold (RFC 3986), with every "%" starting an escape of two hex digits. A text with a space, a
// non-ASCII character or a lone "%" is no address; nor is the empty text.
class NSURL {
 public:
  static std::optional<NSURL> URLWithString(const std::string& text);

  const std::string& absoluteString() const { return text_; }

  bool operator==(const NSURL&) const = default;

 private:
  explicit NSURL(std::string text) : text_(std::move(text)) {}

  std::string text_;
};
