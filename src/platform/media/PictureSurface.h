#pragma once

// Where a player's pictures are drawn, in pixels, and how a picture is fitted into it. A surface
// with no area (its size not known yet) gets no pictures made for it.
struct PictureSurface {
  enum class Fit {
    Aspect,      // the whole picture at its own shape, black bars in the rest
    AspectFill,  // the surface covered at the picture's shape, its overflow cut
    Stretch,     // the picture stretched to the surface
  };

  int width = 0;
  int height = 0;
  Fit fit = Fit::Aspect;

  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool operator==(const PictureSurface&) const = default;
};
