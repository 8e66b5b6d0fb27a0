#pragma once

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/WindowPainter.h"
#include "support/WindowPicture.h"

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

  const std::shared_ptr<UIWindow>& window() const { return window_; }

  // Paints the window as it is now; pixels read what the last paint drew.
  void paint() { picture_ = std::make_unique<WindowPicture>(window_, WindowPainter::kDefaultScale); }

  // The pixel under the point, in window points.
  Pixel at(CGFloat x, CGFloat y) const {
    const auto pixel = picture_->at({x, y});
    return {pixel.red, pixel.green, pixel.blue, pixel.alpha};
  }

  // How many pixels inside the rectangle (in window points) are near the colour.
  size_t count(const CGRect& rect, const UIColor& color) const {
    return picture_->count(rect, [&color](const WindowPicture::Pixel& pixel) {
      return Pixel{pixel.red, pixel.green, pixel.blue, pixel.alpha}.near(color);
    });
  }

  // For a look at the picture while writing a test.
  bool writePng(const std::string& path) const {
    std::string error;
    return WindowPainter(window_).writePng(path, error);
  }

 private:
  std::shared_ptr<UIWindow> window_;
  std::unique_ptr<WindowPicture> picture_;
};
