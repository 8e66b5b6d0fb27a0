#pragma once

#include <string>

#include "platform/foundation/Value.h"

// A splash ad served through the backend. A plain record outside the mapper; every part starts
// empty rather than nil.
class SplashScreenDataClass {
 public:
  Value main_image = Value::object();  // description of the ad image ("url")
  std::string landingURL;              // opened on a click
  Value click_trackers = Value::array();
  Value render_trackers = Value::array();
  std::string mainImageData;  // the image bytes
};
