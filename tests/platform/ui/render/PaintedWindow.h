#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/WindowPainter.h"

// One pixel of a painted window as straight 8-bit channels.
struct Pixel {
  int red = 0, green = 0, blue = 0, alpha = 0;

  static Pixel of(const UIColor& color) {
    const auto byte = [](double channel) { return static_cast<int>(std::lround(channel * 255)); };
    return {byte(color.red()), byte(color.green()), byte(color.blue()), byte(color.alpha())};
  }
  // Within a few steps on every channel: antialiasing and premultiplying round.
  bool near(const Pixel& other, int tolerance = 6) const {
    return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
           std::abs(blue - other.blue) <= tolerance && std::abs(alpha - other.alpha) <= tolerance;
  }
  bool near(const UIColor& color, int tolerance = 6) const { return near(of(color), tolerance); }
  int brightness() const { return red + green + blue; }
  bool operator==(const Pixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
  return out << "rgba(" << pixel.red << "," << pixel.green << "," << pixel.blue << "," << pixel.alpha << ")";
}

// A window painted at the phone's scale into an image, read back by point. The window gets a
// plain background so that what a view leaves undrawn reads as that colour.
class PaintedWindow {
 public:
  static UIColor background() { return UIColor::colorWithRed(0.25, 0.5, 0.75, 1); }

  explicit PaintedWindow(const CGSize& size) : window_(UIWindow::create(CGRect{{0, 0}, size})) {
    window_->setBackgroundColor(background());
  }
  ~PaintedWindow() {
    if (surface_) cairo_surface_destroy(surface_);
  }
  PaintedWindow(const PaintedWindow&) = delete;
  PaintedWindow& operator=(const PaintedWindow&) = delete;

  const std::shared_ptr<UIWindow>& window() const { return window_; }

  // Paints the window as it is now; pixels read what the last paint drew.
  void paint() {
    const WindowPainter painter(window_);
    const CGSize size = painter.pixelSize();
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width), static_cast<int>(size.height));
    cairo_t* context = cairo_create(surface_);
    painter.paint(context);
    cairo_destroy(context);
    cairo_surface_flush(surface_);
  }

  // The pixel under the point, in window points.
  Pixel at(CGFloat x, CGFloat y) const {
    const int column = static_cast<int>(x * WindowPainter::kDefaultScale);
    const int row = static_cast<int>(y * WindowPainter::kDefaultScale);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const auto value =
        reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(row) * cairo_image_surface_get_stride(surface_))[column];
    const int alpha = static_cast<int>(value >> 24);
    const auto straight = [alpha](uint32_t channel) {
      return alpha == 0 ? 0 : static_cast<int>(std::lround((channel & 0xff) * 255.0 / alpha));
    };
    return {straight(value >> 16), straight(value >> 8), straight(value), alpha};
  }

  // For a look at the picture while writing a test.
  bool writePng(const std::string& path) const {
    std::string error;
    return WindowPainter(window_).writePng(path, error);
  }

 private:
  std::shared_ptr<UIWindow> window_;
  cairo_surface_t* surface_ = nullptr;
};
