#pragma once

#include <map>
#include <optional>
#include <string>

enum class KitReturnKind { SendMessageResponse, OtherResponse, Request };

// The address a share app opens to hand control back: "scheme://host?name=value&...". The share
// kits write and read it the same way; values are plain words and numbers, so nothing is escaped.
struct KitReturnAddress {
  std::string scheme;
  std::string host;
  std::map<std::string, std::string> parameters;

  // Nothing when the text is not of that shape.
  static std::optional<KitReturnAddress> parse(const std::string& text);
  std::string text() const;
  // The parameter as a whole number; nothing when missing or not one.
  std::optional<long> number(const std::string& name) const;

  // What a share app returned: host "resp" or "req", parameters "kind" ("sendmessage" for the
  // answer to a sent message) and "code" (a whole number).
  struct Returned {
    KitReturnKind kind;
    std::string kindName;
    long code;
  };
  // Nothing when the address is not of that shape or of another scheme.
  static std::optional<Returned> readReturned(const std::string& text, const std::string& scheme);
  static std::string returnedText(const std::string& scheme, KitReturnKind kind, long code);
};
