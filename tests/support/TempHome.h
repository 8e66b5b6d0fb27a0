#pragma once

#include <filesystem>

// A fresh app home in a temporary folder for one test: Documents/, Library/ and Caches/ exist,
// AppHome points at it while the object lives, and the folder is removed afterwards.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path documents() const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};
