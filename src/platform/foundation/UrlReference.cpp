/*
 * Splits address text into an optional scheme, authority, query and fragment around a path, and
 * joins those parts back into text. absolute parses both the reference and the base, takes each
 * part of the target from one or the other, strips dot segments from the path and composes the
 * result. isHttp parses once and then checks the scheme and host. No state is shared between
 * calls, and no part is percent-decoded.
 */
#include "platform/foundation/UrlReference.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace {

// The five parts of RFC 3986's generic syntax; a part not present is nothing, which differs from
// present and empty ("http://h/a?" has an empty query).
struct Reference {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

bool isSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Appendix B's split, without a regular expression.
Reference parse(std::string_view text) {
  Reference reference;
  // The fragment is cut first and the query second, so a '?' after '#' belongs to the fragment:
  // "a#b?c" gives fragment "b?c" and no query.
  if (const size_t hash = text.find('#'); hash != std::string_view::npos) {
    reference.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (const size_t question = text.find('?'); question != std::string_view::npos) {
    reference.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  const size_t colon = text.find(':');
  const size_t firstSlash = text.find('/');
  // A scheme needs a colon before any slash, a letter first and only scheme characters before the
  // colon, so "a/b:c" and "1a:b" stay plain paths while "mailto:x" gives scheme "mailto".
  if (colon != std::string_view::npos && colon > 0 && colon < firstSlash &&
      std::isalpha(static_cast<unsigned char>(text[0])) &&
      std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), isSchemeCharacter)) {
    reference.scheme = std::string(text.substr(0, colon));
    text = text.substr(colon + 1);
  }
  // An authority runs from "//" to the next slash or the end: "//h:80/p" gives authority "h:80"
  // and path "/p".
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    const size_t end = std::min(text.find('/'), text.size());
    reference.authority = std::string(text.substr(0, end));
    text = text.substr(end);
  }
  reference.path = std::string(text);
  return reference;
}

// Section 5.2.4.
std::string removeDotSegments(std::string_view input) {
  std::string output;
  // Erases the output's last slash and everything after it; when there is no slash, npos is
  // clamped to the size and nothing is erased.
  const auto dropLastSegment = [&output] { output.erase(std::min(output.size(), output.rfind('/'))); };
  while (!input.empty()) {
    // A leading "../" or "./" is simply dropped, so "../x" becomes "x" and a path never climbs
    // above its start.
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      // Example: "/a/b/../c" first moves "/a" and "/b" to the output, then "/../c" becomes "/c"
      // and drops "/b", and "/c" is appended, giving "/a/c".
      input.remove_prefix(3);
      dropLastSegment();
    } else if (input == "/..") {
      input = "/";
      dropLastSegment();
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      // Otherwise one segment moves to the output: its leading slash and everything up to the next
      // slash.
      const size_t end = std::min(input.find('/', 1), input.size());
      output.append(input.substr(0, end));
      input.remove_prefix(end);
    }
  }
  return output;
}

// Section 5.2.3.
std::string merge(const Reference& base, const std::string& path) {
  if (base.authority && base.path.empty()) return "/" + path;
  const size_t lastSlash = base.path.rfind('/');
  // Otherwise the reference replaces the base's last segment: base path "/a/b" with "c" gives
  // "/a/c". A base path with no slash gives the reference alone.
  return lastSlash == std::string::npos ? path : base.path.substr(0, lastSlash + 1) + path;
}

// Section 5.3.
std::string compose(const Reference& reference) {
  std::string text;
  if (reference.scheme) text += *reference.scheme + ":";
  if (reference.authority) text += "//" + *reference.authority;
  text += reference.path;
  if (reference.query) text += "?" + *reference.query;
  if (reference.fragment) text += "#" + *reference.fragment;
  return text;
}

}  // namespace

std::string UrlReference::absolute(const std::string& uri, const std::string& base) {
  const Reference relative = parse(uri);
  const Reference from = parse(base);
  Reference target;
  // The fragment always comes from the reference, in every branch below; in the scheme branch,
  // target = relative carries it as well.
  target.fragment = relative.fragment;
  if (relative.scheme) {
    target = relative;
    target.path = removeDotSegments(relative.path);
    return compose(target);
  }
  target.scheme = from.scheme;
  // A reference that starts with "//" keeps its own authority, path and query and takes only the
  // scheme from the base.
  if (relative.authority) {
    target.authority = relative.authority;
    target.path = removeDotSegments(relative.path);
    target.query = relative.query;
    return compose(target);
  }
  target.authority = from.authority;
  if (relative.path.empty()) {
    target.path = from.path;
    target.query = relative.query ? relative.query : from.query;
  } else {
    target.path = removeDotSegments(relative.path.starts_with('/') ? relative.path : merge(from, relative.path));
    target.query = relative.query;
  }
  return compose(target);
}

bool UrlReference::isHttp(const std::string& address) {
  // Bytes up to 0x20 and DEL make the address unusable; bytes from 0x80 up pass, because the test
  // is on the unsigned value.
  const auto unusable = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; };
  if (std::any_of(address.begin(), address.end(), unusable)) return false;
  const Reference parsed = parse(address);
  if (!parsed.scheme || !parsed.authority) return false;
  std::string scheme = *parsed.scheme;
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string_view host = *parsed.authority;
  if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  return (scheme == "http" || scheme == "https") && !host.empty() && !host.starts_with(':');
}
