/*
 * Creates a unique folder with mkdtemp, which fills in the XXXXXX in place, then points AppHome at
 * it and creates its folders, keeping the earlier root. Destruction restores that root and removes
 * the folder, ignoring removal errors.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/foundation/AppHome.h"

TempHome::TempHome() : previous_(AppHome::root()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "videoapp-home-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary app home");
  root_ = pattern;
  AppHome::setRoot(root_);
  if (!AppHome::createFolders()) throw std::runtime_error("cannot create the app home folders");
}

TempHome::~TempHome() {
  AppHome::setRoot(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempHome::documents() const { return root_ / "Documents"; }
