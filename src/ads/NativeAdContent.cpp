/*
 * Reads string fields from an InMobi native content dictionary, returning empty text for any shape
 * it does not expect. It also opens the content's landing address. The helper textAt does the
 * typed lookup for every reader.
 */
#include "ads/NativeAdContent.h"

#include "platform/ui/UIApplication.h"

namespace {

// Returns empty when the value is not an object, the key is missing or the value is not a string.
std::string textAt(const Value& dictionary, const char* key) {
  if (!dictionary.is_object()) return "";
  const auto found = dictionary.find(key);
  return found != dictionary.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

std::string NativeAdContent::imageURL(const Value& content) {
  if (!content.is_object()) return "";
  const auto screenshots = content.find("screenshots");
  // screenshots must itself be an object with a string url; a list or a string there gives empty.
  return screenshots == content.end() ? "" : textAt(*screenshots, "url");
}

std::string NativeAdContent::landingURL(const Value& content) { return textAt(content, "landingURL"); }

void NativeAdContent::openLanding(const Value& content) {
  const std::string landing = landingURL(content);
  auto& application = UIApplication::sharedApplication();
  // An empty or unopenable landing address is skipped, and the caller is not told.
  if (!landing.empty() && application.canOpenURL(landing)) application.openURL(landing);
}
