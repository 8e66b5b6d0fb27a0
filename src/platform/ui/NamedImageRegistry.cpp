/*
 * Finds images by name for the whole process. imageNamed drops a ".png" ending, refuses any name
 * that is not a plain stem, then returns the cached image or loads one from the bundle's images
 * folder and caches it. The lookup and the load both happen under one mutex. registerImage puts an
 * image under its exact name, replacing any cached one, and reset empties the table so the next
 * lookup reads the files again.
 */
#include "platform/ui/NamedImageRegistry.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "platform/ui/PngCodec.h"
#include "platform/ui/UIImage.h"

namespace {

constexpr std::string_view kPngSuffix = ".png";

// A name is a plain file stem; anything that could leave the images folder names nothing.
bool isPlainName(const std::string& name) {
  // Refusing slashes and a leading dot also refuses "..".
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.front() != '.';
}

// 2 for "name@2x", 3 for "name@3x"; nothing for a name without a scale.
std::optional<double> scaleSuffix(const std::string& name) {
  for (const int scale : {2, 3}) {
    // The size test keeps a bare "@2x" from counting as a scaled name.
    if (name.size() > 3 && name.ends_with("@" + std::to_string(scale) + "x")) return scale;
  }
  return std::nullopt;
}

}  // namespace

NamedImageRegistry& NamedImageRegistry::shared() {
  static NamedImageRegistry registry;
  return registry;
}

std::shared_ptr<UIImage> NamedImageRegistry::imageNamed(const std::string& name) {
  std::string stem = name;
  // "icon.png" and "icon" share one cache entry.
  if (stem.ends_with(kPngSuffix)) stem.resize(stem.size() - kPngSuffix.size());
  if (!isPlainName(stem)) return nullptr;

  std::lock_guard lock(mutex_);
  if (const auto found = images_.find(stem); found != images_.end()) return found->second;
  auto image = load(stem);
  // A failed load is not cached, so a missing image is looked for again on every call.
  if (image) images_[stem] = image;
  return image;
}

void NamedImageRegistry::registerImage(const std::string& name, std::shared_ptr<UIImage> image) {
  // The name is stored as given, without the stripping or checks that imageNamed applies.
  image->name_ = name;
  std::lock_guard lock(mutex_);
  images_[name] = std::move(image);
}

void NamedImageRegistry::reset() {
  std::lock_guard lock(mutex_);
  images_.clear();
}

std::shared_ptr<UIImage> NamedImageRegistry::load(const std::string& name) const {
  const auto folder = NSBundle::mainBundle()->resourcePath() / "images";
  // A name that carries its scale ("LaunchImage@2x") names exactly that file.
  if (const auto scale = scaleSuffix(name)) {
    // A scaled name has no fallback to any other file.
    auto image = loadFile(folder / (name + ".png"), *scale);
    if (image) image->name_ = name;
    return image;
  }
  auto image = loadFile(folder / (name + "@2x.png"), 2);
  if (!image) image = loadFile(folder / (name + ".png"), 1);
  if (image) image->name_ = name;
  return image;
}

std::shared_ptr<UIImage> NamedImageRegistry::loadFile(const std::filesystem::path& path, double scale) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto bitmap = PngCodec::decode(bytes);
  // Bytes that do not decode give null, just as an unreadable file does, so load moves on to its
  // next file.
  if (!bitmap) return nullptr;
  return UIImage::imageWithBitmap(std::move(*bitmap), scale);
}
