/*
 * Prepares the download engine fixture with a loopback server over the home's cache folder and a
 * bundle setting that names that server's port. It also wraps ffmpeg runs so tests get an exit
 * code together with the output.
 */
#include "CachedPlaybackFixture.h"

#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"
#include "support/FfmpegTool.h"

// GTEST_SKIP returns here, so without ffmpeg no base setup, folders or server are made.
void CachedPlaybackTest::SetUp() {
  if (!FfmpegTool::installed()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  DownloadEngineTest::SetUp();
  std::filesystem::create_directories(source);
  cache.setDocumentRoot(home.documents() / "http");
  ASSERT_TRUE(cache.start());
  // The local playlist names its segments on the cache server's port.
  NSBundle::setMainBundle(AppSettings::bundleWithSetting(*NSBundle::mainBundle(), AppSettings::kLoopbackPortKey,
                                                         Value(cache.listeningPort())));
}

// The output is moved into the caller's string and the log goes to the home's ffmpeg.log.
std::optional<int> CachedPlaybackTest::ffmpeg(const std::vector<std::string>& arguments, std::string& output) {
  auto run = FfmpegTool::run(arguments, home.root() / "ffmpeg.log");
  output = std::move(run.output);
  return run.status;
}
