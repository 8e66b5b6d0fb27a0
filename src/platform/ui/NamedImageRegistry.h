#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class UIImage;

// The process-wide table behind UIImage::imageNamed: images tests registered, and images read
// once from the bundle's "images" folder and kept.
class NamedImageRegistry {
 public:
  static NamedImageRegistry& shared();

  std::shared_ptr<UIImage> imageNamed(const std::string& name);
  void registerImage(const std::string& name, std::shared_ptr<UIImage> image);
  void reset();

 private:
  std::shared_ptr<UIImage> load(const std::string& name) const;
  static std::shared_ptr<UIImage> loadFile(const std::filesystem::path& path, double scale);

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<UIImage>> images_;
};
