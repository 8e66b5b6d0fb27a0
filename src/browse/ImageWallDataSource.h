#pragma once

#include <cstdint>
#include <string>

class ImageWall;

// The carousel's content.
class ImageWallDataSource {
 public:
  virtual ~ImageWallDataSource() = default;

  virtual int64_t numberOfImages(ImageWall& wall) = 0;
  // Name of the resource image shown until a page image has arrived.
  virtual std::string placeholderImageStr(ImageWall& wall) = 0;
  virtual std::string imageUrlAtIndex(ImageWall& wall, uint64_t imageIndex) = 0;

  // Captions are optional: the wall asks for one only when this answers true.
  virtual bool implementsShowTitleAtIndex() const { return false; }
  virtual std::string showTitleAtIndex(ImageWall& /*wall*/, uint64_t /*imageIndex*/) { return {}; }
};
