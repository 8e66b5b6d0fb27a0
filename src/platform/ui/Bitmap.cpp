/*
 * Resamples and edits straight RGBA bytes. scaled builds per-axis taps with tapsFor, runs each
 * source row it needs through resampleRow into premultiplied floats, sums those rows with the
 * vertical weights, and only at the end turns the sums back into straight bytes. cropped copies
 * row spans, and pixels are addressed at byte (y * width + x) * 4.
 */
#include "platform/ui/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The source samples and their weights that make one destination sample along one axis.
struct Tap {
  // Index of the leftmost source sample; the weights apply to consecutive samples starting here.
  size_t first = 0;
  std::vector<float> weights;
};

// Enlarging interpolates between the two nearest samples; reducing averages exactly the source
// area each destination sample covers, counting partly covered samples by their share.
std::vector<Tap> tapsFor(size_t sourceLength, size_t destinationLength) {
  // Source samples per destination sample: above 1 reduces, 1 or less enlarges.
  const double step = static_cast<double>(sourceLength) / static_cast<double>(destinationLength);
  const auto last = static_cast<long>(sourceLength) - 1;
  std::vector<Tap> taps(destinationLength);
  for (size_t i = 0; i < destinationLength; ++i) {
    Tap& tap = taps[i];
    if (step <= 1) {
      // The destination sample's centre in source coordinates, kept inside the source. Enlarging 2
      // to 4: i = 1 gives 0.25, and i = 3 gives 1.25, clamped to 1.
      const double centre = std::clamp((static_cast<double>(i) + 0.5) * step - 0.5, 0.0, static_cast<double>(last));
      // Kept one short of the last sample so that left + 1 still names a sample. For i = 3 above,
      // left is 0 and fraction 1, so the weights are 0 and 1. A one-sample source gives left 0 and
      // the single weight 1.
      const long left = std::min(static_cast<long>(std::floor(centre)), std::max(last - 1, 0L));
      const double fraction = centre - static_cast<double>(left);
      tap.first = static_cast<size_t>(left);
      tap.weights = {static_cast<float>(1 - fraction)};
      if (left < last) tap.weights.push_back(static_cast<float>(fraction));
      continue;
    }
    // Reducing 3 to 2 (step 1.5): destination 0 covers [0, 1.5) with weights 1/1.5 and 0.5/1.5,
    // and destination 1 covers [1.5, 3) with weights 0.5/1.5 and 1/1.5.
    const double from = static_cast<double>(i) * step;
    const double to = from + step;
    const auto first = static_cast<long>(std::floor(from));
    // Clamped so that rounding in `to` cannot reach past the last sample.
    const auto end = std::min(static_cast<long>(std::ceil(to)), last + 1);
    tap.first = static_cast<size_t>(first);
    for (long j = first; j < end; ++j) {
      const double covered = std::min(to, static_cast<double>(j + 1)) - std::max(from, static_cast<double>(j));
      tap.weights.push_back(static_cast<float>(covered / step));
    }
  }
  return taps;
}

// One row of straight RGBA bytes resampled across into premultiplied floats, four per pixel.
void resampleRow(const uint8_t* row, const std::vector<Tap>& taps, std::vector<float>& out) {
  // The caller reuses the buffer for each row, so it is cleared before accumulating.
  std::fill(out.begin(), out.end(), 0.0F);
  for (size_t x = 0; x < taps.size(); ++x) {
    float* target = &out[x * 4];
    for (size_t k = 0; k < taps[x].weights.size(); ++k) {
      const uint8_t* sample = &row[(taps[x].first + k) * 4];
      const float weight = taps[x].weights[k];
      const float alpha = sample[3] / 255.0F;
      // Colour is multiplied by its opacity before weighting, so a transparent sample adds nothing
      // to it; opacity itself stays on the 0–255 scale.
      for (int c = 0; c < 3; ++c) target[c] += sample[c] * alpha * weight;
      target[3] += sample[3] * weight;
    }
  }
}

uint8_t toByte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

Bitmap::Bitmap(size_t width, size_t height) : Bitmap(width, height, std::vector<uint8_t>(width * height * 4, 0)) {}

Bitmap::Bitmap(size_t width, size_t height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  if (rgba_.size() != width_ * height_ * 4) throw std::invalid_argument("bitmap bytes do not match its size");
}

Bitmap::Pixel Bitmap::pixelAt(size_t x, size_t y) const {
  const uint8_t* p = &rgba_.at((y * width_ + x) * 4);
  return {p[0], p[1], p[2], p[3]};
}

void Bitmap::setPixel(size_t x, size_t y, Pixel pixel) {
  uint8_t* p = &rgba_.at((y * width_ + x) * 4);
  p[0] = pixel.red;
  p[1] = pixel.green;
  p[2] = pixel.blue;
  p[3] = pixel.alpha;
}

void Bitmap::fill(Pixel pixel) {
  for (size_t y = 0; y < height_; ++y) {
    for (size_t x = 0; x < width_; ++x) setPixel(x, y, pixel);
  }
}

Bitmap Bitmap::cropped(size_t x, size_t y, size_t width, size_t height) const {
  if (x + width > width_ || y + height > height_) throw std::out_of_range("crop outside the bitmap");
  std::vector<uint8_t> out(width * height * 4);
  for (size_t row = 0; row < height; ++row) {
    const auto from = rgba_.begin() + static_cast<std::ptrdiff_t>(((y + row) * width_ + x) * 4);
    std::copy(from, from + static_cast<std::ptrdiff_t>(width * 4),
              out.begin() + static_cast<std::ptrdiff_t>(row * width * 4));
  }
  return Bitmap(width, height, std::move(out));
}

Bitmap Bitmap::scaled(size_t width, size_t height) const {
  // A zero target or an empty source gives a fully transparent bitmap of the target size.
  if (width == 0 || height == 0 || isEmpty()) return Bitmap(width, height);
  if (width == width_ && height == height_) return *this;

  // Row by row, so that a large picture costs a few rows of floats beside its bytes, not a copy of
  // itself four times over.
  const std::vector<Tap> across = tapsFor(width_, width);
  const std::vector<Tap> down = tapsFor(height_, height);
  std::vector<float> row(width * 4);
  std::vector<float> sum(width * 4);
  std::vector<uint8_t> out(width * height * 4);
  // Each destination row sums the horizontally resampled source rows it draws on, with their
  // vertical weights. A source row is resampled again for every destination row that uses it.
  for (size_t y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0F);
    for (size_t k = 0; k < down[y].weights.size(); ++k) {
      resampleRow(&rgba_[(down[y].first + k) * width_ * 4], across, row);
      const float weight = down[y].weights[k];
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += row[i] * weight;
    }
    uint8_t* target = &out[y * width * 4];
    for (size_t x = 0; x < width; ++x) {
      const float alpha = sum[x * 4 + 3];
      // Divides the premultiplication back out. Red 200 at alpha 128 sums to about 100.4, and
      // 100.4 × 255 / 128 is 200 again; with no opacity left, the colour is 0.
      const float unpremultiply = alpha > 0 ? 255.0F / alpha : 0.0F;
      for (int c = 0; c < 3; ++c) target[x * 4 + c] = toByte(sum[x * 4 + c] * unpremultiply);
      target[x * 4 + 3] = toByte(alpha);
    }
  }
  return Bitmap(width, height, std::move(out));
}
