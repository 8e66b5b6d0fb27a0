#include "platform/foundation/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <set>

#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::string contentOf(const fs::path& path) {
  std::string bytes;
  EXPECT_TRUE(AtomicFile::read(path, bytes)) << path;
  return bytes;
}

// Caps the size of every file the process writes, as a full disk would; the kernel's signal for
// an oversized write is ignored, so the write fails with an error instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

class AtomicFileTest : public ::testing::Test {
 protected:
  TempHome home;
  fs::path folder = home.root() / "episode";

  void SetUp() override { fs::create_directories(folder); }
};

TEST_F(AtomicFileTest, ReplacingAFileLeavesOnlyTheNewContent) {
  const auto path = folder / "playlist.m3u8";
  for (const std::string text : {"#EXTM3U\nfirst\n", "#EXTM3U\nsecond, longer than the first\n", "#EXTM3U\n"}) {
    ASSERT_TRUE(AtomicFile::write(path, text));
    EXPECT_EQ(contentOf(path), text);
  }
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"playlist.m3u8"}) << "no temporary file is left";
}

// Tests run as root, so a folder without write permission would not stop them: each target here
// cannot be written for a reason root meets too.
TEST_F(AtomicFileTest, OnlyAFileReads) {
  std::string bytes = "kept";
  EXPECT_FALSE(AtomicFile::read(folder, bytes)) << "a folder";
  EXPECT_FALSE(AtomicFile::read(folder / "missing", bytes));
  EXPECT_EQ(bytes, "kept");
}

TEST_F(AtomicFileTest, AWriteThatCannotHappenFailsAndChangesNothing) {
  std::ofstream(folder / "plain") << "a file where a folder belongs";
  fs::create_directories(folder / "full folder");
  std::ofstream(folder / "full folder" / "inside") << "kept";
  fs::create_directories(folder / "empty folder");
  const std::set<std::string> before = namesIn(folder);
  const fs::path targets[] = {
      folder / "plain" / "List.plist",   // the parent is a file
      folder / "absent" / "List.plist",  // the parent is missing
      folder / "full folder",            // the target is a folder, which a file never replaces
      folder / "empty folder",
  };
  for (const auto& target : targets) {
    EXPECT_FALSE(AtomicFile::write(target, "new")) << target;
    EXPECT_EQ(namesIn(folder), before) << target;
  }
  EXPECT_TRUE(fs::is_directory(folder / "empty folder"));
  EXPECT_EQ(contentOf(folder / "full folder" / "inside"), "kept");
  EXPECT_EQ(contentOf(folder / "plain"), "a file where a folder belongs");
}

TEST_F(AtomicFileTest, AWriteCutShortKeepsTheOldFileWhole) {
  const auto path = folder / "0f1e.ts";
  ASSERT_TRUE(AtomicFile::write(path, "old segment"));
  {
    LogCapture log;  // also keeps the log line off a redirected stderr while the limit holds
    FileSizeLimit limit(4);
    EXPECT_FALSE(AtomicFile::write(path, "a new segment longer than the limit"));
    EXPECT_TRUE(log.contains("cannot write"));
  }
  EXPECT_EQ(contentOf(path), "old segment");
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"0f1e.ts"});
}

// What runs before the replace sees the new bytes whole in a file of their own while the target
// still holds the old ones; when it fails, the target stays as it was and nothing is left behind.
TEST_F(AtomicFileTest, TheStepBeforeTheReplaceSeesTheNewBytesAndItsFailureKeepsTheOldFile) {
  const auto path = folder / "playlist.m3u8";
  ASSERT_TRUE(AtomicFile::write(path, "old"));
  for (const bool succeeds : {false, true}) {
    std::string seen;
    std::string targetMeanwhile;
    LogCapture log;
    const bool written = AtomicFile::write(path, "new", [&](const fs::path& temporary) {
      seen = contentOf(temporary);
      targetMeanwhile = contentOf(path);
      return succeeds;
    });
    EXPECT_EQ(written, succeeds);
    EXPECT_EQ(seen, "new");
    EXPECT_EQ(targetMeanwhile, "old");
    EXPECT_EQ(contentOf(path), succeeds ? "new" : "old");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"playlist.m3u8"});
  }
}

TEST_F(AtomicFileTest, LeftoversOfInterruptedWritesAreRemovedAndNothingElse) {
  fs::create_directories(folder / "sub.ts.atomic-abcdef");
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

  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.leftover) << c.name;
  EXPECT_TRUE(fs::is_directory(folder / "sub.ts.atomic-abcdef"));
  EXPECT_EQ(contentOf(folder / "done.ts"), "segment");
  EXPECT_EQ(namesIn(folder).size(), 7u);
}

}  // namespace
