#include "platform/ui/JpegCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// libjpeg stops on an error by calling error_exit; it jumps back to the frame that set it up. Those
// frames hold only objects that stay alive across the jump, so no destructor is skipped.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }

void silence(j_common_ptr /*info*/, int /*level*/) {}

// A progressive file may repeat scans without end, each one a pass over every coefficient: one
// poster of a few hundred KB could keep a decoder busy for most of a minute. No encoder writes
// anywhere near this many.
constexpr int kMaxScans = 100;

void refuseEndlessScans(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) info->err->error_exit(info);
}

void installErrorJump(ErrorJump& error) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = jumpOnError;
  error.manager.emit_message = silence;
}

// The smallest eighth of the size whose longer side reaches longestSide, as the decoder rounds it.
void reduceToLongestSide(jpeg_decompress_struct& info, size_t longestSide) {
  if (longestSide == 0) return;
  info.scale_denom = 8;
  for (info.scale_num = 1; info.scale_num < 8; ++info.scale_num) {
    jpeg_calc_output_dimensions(&info);
    if (std::max(info.output_width, info.output_height) >= longestSide) return;
  }
}

// The whole picture's size and the decoded pixels'.
struct DecodedSizes {
  size_t width = 0;
  size_t height = 0;
  size_t decodedWidth = 0;
  size_t decodedHeight = 0;
};

// Straight into opaque RGBA, so the pixels are held once. A header declaring more than
// kMaxImagePixels is refused before jpeg_start_decompress, which sizes its buffers from it.
bool decodeInto(std::string_view bytes, size_t longestSide, std::vector<uint8_t>& rgba, DecodedSizes& sizes) {
  jpeg_decompress_struct info{};
  ErrorJump error{};
  installErrorJump(error);
  info.err = &error.manager;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = refuseEndlessScans;
  jpeg_create_decompress(&info);
  info.progress = &progress;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (!Bitmap::fitsPixelLimit(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_RGBA;
  reduceToLongestSide(info, longestSide);
  jpeg_start_decompress(&info);
  sizes = {info.image_width, info.image_height, info.output_width, info.output_height};
  const size_t width = info.output_width;
  rgba.resize(width * info.output_height * 4);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &rgba[info.output_scanline * width * 4];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool encodeInto(const std::vector<uint8_t>& rgb, size_t width, size_t height, int quality, std::string& out) {
  jpeg_compress_struct info{};
  ErrorJump error{};
  installErrorJump(error);
  info.err = &error.manager;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&info);
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto row = const_cast<JSAMPROW>(&rgb[info.next_scanline * width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  out.assign(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return true;
}

}  // namespace

bool JpegCodec::looksLikeJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8 &&
         static_cast<uint8_t>(bytes[2]) == 0xFF;
}

std::optional<JpegCodec::Decoded> JpegCodec::decode(std::string_view bytes, size_t longestSide) {
  if (!looksLikeJpeg(bytes)) return std::nullopt;
  std::vector<uint8_t> rgba;
  DecodedSizes sizes;
  if (!decodeInto(bytes, longestSide, rgba, sizes) || sizes.decodedWidth == 0 || sizes.decodedHeight == 0) {
    return std::nullopt;
  }
  return Decoded{Bitmap(sizes.decodedWidth, sizes.decodedHeight, std::move(rgba)), sizes.width, sizes.height};
}

std::optional<std::string> JpegCodec::encode(const Bitmap& bitmap, double quality) {
  if (bitmap.isEmpty()) return std::nullopt;
  const size_t count = bitmap.width() * bitmap.height();
  const std::vector<uint8_t>& rgba = bitmap.rgba();
  std::vector<uint8_t> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const unsigned alpha = rgba[i * 4 + 3];
    for (size_t c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>((rgba[i * 4 + c] * alpha + 127) / 255);
  }
  const double clamped = std::isnan(quality) ? 0.0 : std::clamp(quality, 0.0, 1.0);
  const int level = static_cast<int>(std::lround(clamped * 100));
  std::string out;
  if (!encodeInto(rgb, bitmap.width(), bitmap.height(), std::max(level, 1), out)) return std::nullopt;
  return out;
}
