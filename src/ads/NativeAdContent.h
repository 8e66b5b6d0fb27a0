#pragma once

#include <string>

#include "platform/foundation/Value.h"

// How the native views read an InMobi native's content dictionary.
namespace NativeAdContent {

// "screenshots" then "url"; empty when missing.
std::string imageURL(const Value& content);
// "landingURL"; empty when missing.
std::string landingURL(const Value& content);
// Opens the content's landing address when there is one the app can open.
void openLanding(const Value& content);
// The grey of an image view before its image arrives.
inline constexpr double kEmptyImageGrey = 229.0 / 255.0;

}  // namespace NativeAdContent
