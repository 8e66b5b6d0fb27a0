/*
 * Builds font values, taking boldness from the factory used or from a "-Bold" name ending, and
 * leaves line height to the current TextMeasurer.
 */
#include "platform/ui/UIFont.h"

#include "platform/ui/TextMeasurer.h"

UIFont UIFont::systemFontOfSize(CGFloat size) { return UIFont("System", size, false); }

UIFont UIFont::boldSystemFontOfSize(CGFloat size) { return UIFont("System-Bold", size, true); }

UIFont UIFont::fontWithName(const std::string& name, CGFloat size) {
  // "HelveticaNeue-Bold" counts as bold; "HelveticaNeue-BoldItalic" does not.
  return UIFont(name, size, name.ends_with("-Bold"));
}

CGFloat UIFont::lineHeight() const { return TextMeasurer::current().lineHeight(*this); }
