#pragma once

// A colour as red, green, blue and opacity, each from 0 to 1. A plain value: copied, compared.
class UIColor {
 public:
  static UIColor colorWithRed(double red, double green, double blue, double alpha);
  static UIColor clearColor();
  static UIColor whiteColor();

  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }

  bool operator==(const UIColor&) const = default;

 private:
  UIColor(double red, double green, double blue, double alpha)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  double red_;
  double green_;
  double blue_;
  double alpha_;
};
