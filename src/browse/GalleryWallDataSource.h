#pragma once

#include <cstdint>
#include <string>

class GalleryWall;

// The gallery's posters, indexed over all pages.
class GalleryWallDataSource {
 public:
  virtual ~GalleryWallDataSource() = default;

  virtual int64_t numberOfGalleryItems(GalleryWall& gallery) = 0;
  virtual std::string placeholderOfGalleryImageStr(GalleryWall& gallery) = 0;
  virtual std::string imageUrlAtGalleryIndex(GalleryWall& gallery, uint64_t imageIndex) = 0;

  // Captions are optional: the gallery asks for one only when this answers true.
  virtual bool implementsTitleAtGalleryIndex() const { return false; }
  virtual std::string titleAtGalleryIndex(GalleryWall& /*gallery*/, uint64_t /*imageIndex*/) { return {}; }
};
