#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Image files made byte by byte for decoder tests: any declared size, with only as much picture
// data as a case needs, so a file that claims a huge picture stays a few dozen bytes.
namespace TinyImages {

// A black 1-bit grey PNG of that size, complete and valid (its data compresses to a few KB even
// for millions of pixels).
std::string png(uint32_t width, uint32_t height);
// A PNG whose header declares that size but whose data holds one row: what a hostile server sends.
std::string pngDeclaring(uint32_t width, uint32_t height);
// An 8x8 JPEG whose frame header declares that size; the decoder fills what the data leaves out.
std::string jpegDeclaring(uint16_t width, uint16_t height);
// A valid progressive grey JPEG whose last scan is sent again `repeats` more times, as a file
// made to keep a decoder busy is.
std::string progressiveJpeg(uint32_t width, uint32_t height, size_t repeats = 0);

}  // namespace TinyImages
