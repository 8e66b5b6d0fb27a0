#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "download/DownloadControl.h"
#include "download/DownloadingDelegate.h"
#include "download/VideoDownloader.h"
#include "platform/dispatch/MainThread.h"
#include "support/FakeBackend.h"
#include "support/HangGuard.h"
#include "support/ProcessReset.h"
#include "support/TempHome.h"

// What a downloading delegate heard.
class ProgressRecorder : public DownloadingDelegate {
 public:
  void downloadDidReceiveBytes(const std::shared_ptr<VideoDownloader>&, int64_t receiveBytes) override {
    chunks.push_back(receiveBytes);
  }
  void downloadFinished(const std::shared_ptr<VideoDownloader>&) override { ++finished; }
  void downloadFailed(const std::shared_ptr<VideoDownloader>& downloader,
                      const std::optional<NSError>& errorInfo) override {
    ++failed;
    errors.push_back(errorInfo);
    outcomes.push_back(downloader->outcome());
  }
  std::vector<int64_t> chunks;
  int finished = 0;
  int failed = 0;
  std::vector<std::optional<NSError>> errors;
  std::vector<std::optional<DownloadOutcome>> outcomes;
};

// What an add delegate heard. With a listener, each downloader answered reports to it from the
// answer on, before any of its requests can.
class AddRecorder : public AddDownloadDelegate {
 public:
  struct Call {
    std::shared_ptr<VideoDownloader> downloader;
    std::optional<NSError> error;
  };
  void addDownloadFinished(const std::shared_ptr<VideoDownloader>& downloader,
                           const std::optional<NSError>& errorInfo) override {
    if (downloader && listener) downloader->setDelegate(listener);
    calls.push_back({downloader, errorInfo});
  }
  std::vector<Call> calls;
  std::shared_ptr<ProgressRecorder> listener;
};

// A temporary app home with the download database, Wi-Fi, the real manager and a fake site
// serving playlists, segments and mp4 files over loopback.
class DownloadEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A media playlist at /<name>/index.m3u8 with `count` 10-second segments /<name>/<i>.ts.
  std::string serveEpisode(const std::string& name, size_t count, double segmentDelaySeconds = 0);
  // An MPEG-TS body of whole packets, different for each name and index.
  static std::string segmentBody(const std::string& name, size_t index);
  static FakeBackend::Reply replyOf(std::string body, int status = 200, double delaySeconds = 0);
  std::shared_ptr<VideoCached> episode(const std::string& videoid, const std::string& url, bool isMp4 = false,
                                       const std::string& site = "site", const std::string& number = "1");
  static std::string keyOf(const VideoCached& video);
  std::filesystem::path folderOf(const VideoCached& video) const;

  // Adds and pumps the main loop until the add delegate has heard (bounded).
  AddRecorder::Call addAndWait(const std::shared_ptr<VideoCached>& video);
  bool pumpUntil(const std::function<bool()>& predicate, std::chrono::milliseconds limit = kHangGuard);
  bool isFinished(const VideoCached& video) const;
  size_t activeCount() const;

  // Tests run on the main thread: what they reach through the manager may be main-thread only.
  std::shared_ptr<DownloadControl> manager() const ASSERT_CAPABILITY(mainThread) {
    MainThread::assertCurrent();
    return DownloadControl::sharedInstance();
  }

  TempHome home;
  ProcessReset reset;
  FakeBackend server;
  std::shared_ptr<AddRecorder> addRecorder = std::make_shared<AddRecorder>();
};
