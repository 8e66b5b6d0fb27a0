#include "core/store/UnreadableFile.h"

#include <string>

namespace fs = std::filesystem;

namespace UnreadableFile {

namespace {

fs::path asideName(const fs::path& path) {
  const std::string stem = path.string() + ".unreadable";
  fs::path aside = stem;
  std::error_code ignored;
  for (int number = 2; fs::exists(aside, ignored); ++number) aside = stem + "." + std::to_string(number);
  return aside;
}

}  // namespace

std::optional<fs::path> moveAside(const fs::path& path, std::error_code& error) {
  const fs::path aside = asideName(path);
  fs::rename(path, aside, error);
  if (error) return std::nullopt;
  return aside;
}

}  // namespace UnreadableFile
