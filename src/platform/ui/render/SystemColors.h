#pragma once

#include "platform/ui/UIColor.h"

// The system's own colours for what the app does not colour itself.
namespace SystemColors {

inline UIColor byteColor(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}
// Bars without a tint of their own.
inline UIColor barBackground() { return byteColor(247, 247, 247); }
// What the sections of a grouped table stand on.
inline UIColor groupedBackground() { return byteColor(239, 239, 244); }
// The line between a bar and the content.
inline UIColor barHairline() { return byteColor(178, 178, 178); }
// Tab items that are not selected.
inline UIColor unselectedItem() { return byteColor(146, 146, 146); }
inline UIColor separator() { return byteColor(200, 199, 204); }
inline UIColor cellSelection() { return byteColor(217, 217, 217); }
inline UIColor chevron() { return byteColor(199, 199, 204); }
inline UIColor badge() { return byteColor(255, 59, 48); }

}  // namespace SystemColors
