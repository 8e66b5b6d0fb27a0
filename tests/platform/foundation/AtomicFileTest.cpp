#include "platform/foundation/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempHome.h"

namespace {

TEST(AtomicFileTest, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
  TempHome home;
  const auto folder = home.root() / "episode";
  std::filesystem::create_directories(folder / "sub.ts.atomic-abcdef");
  struct Case {
    const char* name;
    bool leftover;
  };
  const Case cases[] = {
      {"0f1e.ts.atomic-Ab12Cd", true},
      {"playlist.m3u8.atomic-x9Y8z7", true},
      {"0f1e.ts", false},
      {"playlist.m3u8", false},
      {"0f1e.ts.atomic-short", false},     // not the six characters a write adds
      {"0f1e.ts.atomic-toolong1", false},
      {".atomic-abcdef", false},           // no target name before it
  };
  for (const auto& c : cases) std::ofstream(folder / c.name) << "bytes";
  // A write that completed leaves no leftover behind.
  ASSERT_TRUE(AtomicFile::write(folder / "done.ts", "segment"));

  AtomicFile::removeLeftovers(folder);

  for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(folder / c.name), !c.leftover) << c.name;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "sub.ts.atomic-abcdef"));
  std::string bytes;
  ASSERT_TRUE(AtomicFile::read(folder / "done.ts", bytes));
  EXPECT_EQ(bytes, "segment");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 7);
}

}  // namespace

namespace {

TEST(AtomicFileTest, ReplacingAFileLeavesOnlyTheNewContent) {
  TempHome home;
  const auto path = home.root() / "playlist.m3u8";
  for (const std::string text : {"#EXTM3U\nfirst\n", "#EXTM3U\nsecond, longer than the first\n", "#EXTM3U\n"}) {
    ASSERT_TRUE(AtomicFile::write(path, text));
    std::string read;
    ASSERT_TRUE(AtomicFile::read(path, read));
    EXPECT_EQ(read, text);
  }
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.root())) ++files;
  EXPECT_EQ(files, 4u) << "the home's three folders and the playlist, no temporary file";
}

}  // namespace
