/*
 * Tests the app home layout. Documents, Library and Caches lie under the root and exist as
 * folders. Creating the folders fails, with a log line, when a file stands where a folder belongs.
 * VIDEOAPP_HOME moves the root unless it is set empty. TempHome supplies the root that each test
 * compares against.
 */
#include "platform/foundation/AppHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

TEST(AppHomeTest, FoldersLieUnderTheRoot) {
  TempHome home;
  EXPECT_EQ(AppHome::root(), home.root());
  EXPECT_EQ(AppHome::documents(), home.root() / "Documents");
  EXPECT_EQ(AppHome::library(), home.root() / "Library");
  EXPECT_EQ(AppHome::caches(), home.root() / "Caches");
  for (const auto& folder : {AppHome::documents(), AppHome::library(), AppHome::caches()}) {
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
  }
}

TEST(AppHomeTest, AFileWhereAFolderBelongsFailsAndIsLogged) {
  TempHome home;
  fs::remove_all(AppHome::caches());
  // Leaves a regular file at the Caches path.
  std::ofstream(AppHome::caches()) << "in the way";
  LogCapture log;
  EXPECT_FALSE(AppHome::createFolders());
  EXPECT_TRUE(log.contains("cannot create folder"));
  // The failing create leaves the blocking file in place.
  EXPECT_TRUE(fs::is_regular_file(AppHome::caches()));
}

TEST(AppHomeTest, VideoappHomeMovesTheHomeUnlessEmpty) {
  TempHome home;
  ScopedEnvironment environment;
  // An empty value keeps the root that TempHome set up.
  environment.set("VIDEOAPP_HOME", "");
  AppHome::applyEnvironment();
  EXPECT_EQ(AppHome::root(), home.root());

  const auto other = home.root() / "other";
  environment.set("VIDEOAPP_HOME", other.c_str());
  AppHome::applyEnvironment();
  EXPECT_EQ(AppHome::root(), other);
}

}  // namespace
