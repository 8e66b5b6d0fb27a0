#pragma once

#include <string>

#include "platform/ui/UIColor.h"

// Colours from hexadecimal texts as the backend sends them ("#FF8800", "0xff8800", "ff8800").
namespace UIColor_Hex {

// White space around the text is ignored and case does not matter; a leading "0X", then a
// leading "#", is dropped. Six digits remain for a colour, anything else is the clear colour.
// A pair that is not hexadecimal reads as 0.
UIColor colorWithHexString(const std::string& text, double alpha);
UIColor colorWithHexString(const std::string& text);

}  // namespace UIColor_Hex
