#include "support/TinyImages.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/ui/Bitmap.h"
#include "platform/ui/JpegCodec.h"

namespace {

void appendBigEndian32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string chunk(const char* type, const std::string& data) {
  std::string out;
  appendBigEndian32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  appendBigEndian32(out, static_cast<uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return out;
}

std::string deflated(const std::string& raw) {
  std::string out(compressBound(raw.size()), '\0');
  uLongf size = out.size();
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size()) !=
      Z_OK) {
    throw std::runtime_error("zlib could not compress the rows");
  }
  out.resize(size);
  return out;
}

// Rows of a 1-bit grey picture: a filter byte, then one bit per pixel, all zero.
std::string pngWithRows(uint32_t width, uint32_t height, uint32_t rows) {
  std::string header;
  appendBigEndian32(header, width);
  appendBigEndian32(header, height);
  header += std::string("\x01\x00\x00\x00\x00", 5);  // depth 1, grey, deflate, no filter, not interlaced
  const size_t rowBytes = 1 + (static_cast<size_t>(width) + 7) / 8;
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", deflated(std::string(rowBytes * rows, '\0'))) + chunk("IEND", "");
}

// A grey gradient, so that every scan carries coefficients to refine.
std::string progressiveGradient(uint32_t width, uint32_t height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(width);
  while (info.next_scanline < height) {
    for (uint32_t x = 0; x < width; ++x) row[x] = static_cast<JSAMPLE>((x * 7 + info.next_scanline * 3) & 0xFF);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

}  // namespace

namespace TinyImages {

std::string progressiveJpeg(uint32_t width, uint32_t height, size_t repeats) {
  std::string bytes = progressiveGradient(width, height);
  // The last scan runs from its start-of-scan marker to the end-of-image marker; entropy-coded
  // data never holds a bare 0xFF 0xDA, so the last one found is that scan's.
  const size_t last = bytes.rfind("\xFF\xDA", std::string::npos, 2);
  const size_t end = bytes.size() - 2;
  if (last == std::string::npos || bytes.compare(end, 2, "\xFF\xD9", 2) != 0) {
    throw std::runtime_error("the encoder wrote no scan to repeat");
  }
  const std::string scan = bytes.substr(last, end - last);
  std::string repeated;
  repeated.reserve(scan.size() * repeats);
  for (size_t at = 0; at < repeats; ++at) repeated += scan;
  bytes.insert(end, repeated);
  return bytes;
}


std::string png(uint32_t width, uint32_t height) { return pngWithRows(width, height, height); }

std::string pngDeclaring(uint32_t width, uint32_t height) { return pngWithRows(width, height, 1); }

std::string jpegDeclaring(uint16_t width, uint16_t height) {
  std::string bytes = *JpegCodec::encode(Bitmap(8, 8), 0.5);
  // The baseline frame header: marker, length (2), precision (1), height (2), width (2).
  const size_t frame = bytes.find("\xFF\xC0", 0, 2);
  if (frame == std::string::npos) throw std::runtime_error("the encoder wrote no baseline frame header");
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height & 0xFF);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width & 0xFF);
  return bytes;
}

}  // namespace TinyImages
