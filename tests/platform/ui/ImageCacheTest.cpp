/*
 * Tests for the shared ImageCache against a fake HTTP server, with a virtual-time main loop and a
 * decoder that the tests can hold open. A load is keyed by a target pointer: a newer load for the
 * same target, a cancel or a reset drops the older completion, but the fetch still fills the
 * cache. Completions arrive only on a later loop pass, never inside load(). Images pass through a
 * memory tier limited by bytes, with least recently used images dropped first, and a disk tier
 * under the temporary home. Failures finish once with an error in kErrorDomain, and images are
 * scaled down to the screen's longest side in pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/NSBundle.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/JpegCodec.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "support/FakeHttpServer.h"
#include "support/HangGuard.h"
#include "support/HeldImageDecoder.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "support/TinyImages.h"
#include "support/VirtualTime.h"

namespace {

using namespace std::chrono_literals;

std::string starsPng() {
  std::ifstream file(NSBundle::mainBundle()->resourcePath() / "images" / "rating@2x.png", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

FakeHttpServer::Reply reply(int status, std::string body, double delaySeconds = 0) {
  FakeHttpServer::Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.delaySeconds = delaySeconds;
  return reply;
}

// What one target was told.
struct Delivery {
  int calls = 0;
  std::shared_ptr<UIImage> image;
  std::optional<NSError> error;

  ImageCache::Completion completion() {
    // The completion captures `this`, so each Delivery must outlive the loads that use it.
    return [this](std::shared_ptr<UIImage> delivered, std::optional<NSError> failure) {
      ++calls;
      image = std::move(delivered);
      error = std::move(failure);
    };
  }
};

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NSBundle::setMainBundle(nullptr);
    png_ = starsPng();
    backend_.setReply("/poster.png", reply(200, png_));
    // Resetting the shared cache keeps one test's images, fetches and settings from reaching the
    // next.
    ImageCache::shared().reset();
  }
  void TearDown() override {
    // The held decoder is opened before the reset, because the reset waits for a decode that is in
    // progress.
    held_.open();
    ImageCache::shared().reset();
    UIScreen::mainScreen().reset();
  }

  ImageCache& cache() { return ImageCache::shared(); }
  bool waitFor(const Delivery& delivery) {
    // This runs the virtual loop until the target has been called once, or until kHangGuard runs
    // out, in which case it returns false.
    return time_.loop().runUntil([&] { return delivery.calls > 0; }, kHangGuard);
  }
  bool waitForLoads() {
    return time_.loop().runUntil([&] { return cache().loadsInFlight() == 0; }, kHangGuard);
  }
  bool waitUntilDecoding() {
    return time_.loop().runUntil([&] { return held_.entered(); }, kHangGuard);
  }

  TempHome home_;
  VirtualTime time_;
  FakeHttpServer backend_;
  HeldImageDecoder held_;
  std::string png_;
  // Only the addresses of these ints matter, because they serve as the target keys for load and
  // cancel.
  int view1_ = 0;  // identities of two views
  int view2_ = 0;
};

TEST_F(ImageCacheTest, AMissIsFetchedThenServedFromMemoryOnTheNextPass) {
  const std::string url = backend_.url("/poster.png");
  Delivery first;
  cache().load(&view1_, url, first.completion());
  EXPECT_EQ(first.calls, 0);  // never inside load()
  ASSERT_TRUE(waitFor(first));
  ASSERT_NE(first.image, nullptr);
  EXPECT_EQ(first.error, std::nullopt);
  EXPECT_EQ(first.image->pixelWidth(), 124u);
  EXPECT_EQ(cache().fetchCount(url), 1u);
  EXPECT_TRUE(std::filesystem::exists(ImageCache::diskPath(url)));
  EXPECT_EQ(ImageCache::diskPath(url).parent_path(), home_.root() / "Caches" / "ImageCache");

  Delivery hit;
  cache().load(&view2_, url, hit.completion());
  // Even a memory hit waits for the next loop pass, and it then hands over the same image object
  // without a second fetch.
  EXPECT_EQ(hit.calls, 0);
  time_.loop().runOnce();
  EXPECT_EQ(hit.calls, 1);
  EXPECT_EQ(hit.image, first.image);
  EXPECT_EQ(cache().fetchCount(url), 1u);
}

TEST_F(ImageCacheTest, ANewerLoadSupersedesTheOlderOneForTheSameTarget) {
  backend_.setReply("/slow.png", reply(200, png_, 0.3));
  const std::string slow = backend_.url("/slow.png");
  Delivery superseded;
  Delivery current;
  Delivery cancelled;
  cache().load(&view1_, slow, superseded.completion());
  cache().load(&view2_, slow, cancelled.completion());
  // After one pass, both targets wait on the single 0.3-second fetch, which fetchCount later
  // confirms.
  time_.loop().runOnce();  // both wait on the one fetch now
  cache().load(&view1_, backend_.url("/poster.png"), current.completion());
  cache().cancel(&view2_);

  ASSERT_TRUE(waitFor(current));
  EXPECT_NE(current.image, nullptr);
  ASSERT_TRUE(waitForLoads());
  time_.loop().runUntilIdle();
  EXPECT_EQ(superseded.calls, 0);  // the late image never reaches the reused view
  EXPECT_EQ(cancelled.calls, 0);
  EXPECT_EQ(cache().fetchCount(slow), 1u);

  // The fetch still filled the cache.
  Delivery later;
  // This is answered from memory on the next pass, with no new fetch.
  cache().load(&view2_, slow, later.completion());
  time_.loop().runOnce();
  EXPECT_NE(later.image, nullptr);
}

TEST_F(ImageCacheTest, TheDiskCopySurvivesAMemoryReset) {
  const std::string url = backend_.url("/poster.png");
  Delivery first;
  cache().load(&view1_, url, first.completion());
  ASSERT_TRUE(waitFor(first));
  // With the server answering 404 and memory cleared, only the disk copy can supply a 124-pixel
  // image.
  backend_.setReply("/poster.png", reply(404, ""));
  cache().clearMemory();

  Delivery fromDisk;
  cache().load(&view1_, url, fromDisk.completion());
  ASSERT_TRUE(waitFor(fromDisk));
  time_.loop().runUntilIdle();
  ASSERT_EQ(fromDisk.calls, 1);
  ASSERT_NE(fromDisk.image, nullptr);
  EXPECT_EQ(fromDisk.image->pixelWidth(), 124u);
  EXPECT_EQ(cache().fetchCount(url), 1u);
}

TEST_F(ImageCacheTest, ADiskStoreThatCannotBeWrittenStillDeliversTheImage) {
  const std::string url = backend_.url("/poster.png");
  const auto store = ImageCache::diskPath(url).parent_path();
  // A regular file placed where the cache folder should be makes the disk write fail.
  std::ofstream(store) << "a file where the folder belongs";
  LogCapture log;
  Delivery delivery;
  cache().load(&view1_, url, delivery.completion());
  ASSERT_TRUE(waitFor(delivery));
  ASSERT_NE(delivery.image, nullptr);
  // The failure is only logged. The image is still delivered, and the file in the folder's place
  // is left untouched.
  EXPECT_TRUE(log.contains("cannot write"));
  EXPECT_TRUE(std::filesystem::is_regular_file(store));
}

TEST_F(ImageCacheTest, FailuresCompleteOnceWithoutAnImage) {
  backend_.setReply("/missing.png", reply(404, png_));
  backend_.setReply("/page.html", reply(200, "<html></html>"));
  // These replies only declare very large sizes, and the cache must reject them as BadImage.
  backend_.setReply("/huge.png", reply(200, TinyImages::pngDeclaring(32000, 32000)));
  backend_.setReply("/huge.jpg", reply(200, TinyImages::jpegDeclaring(65500, 65500)));
  struct Case {
    const char* label;
    std::string url;
    ImageCache::ErrorCode code;
  };
  const std::vector<Case> cases = {
      {"status other than 200", backend_.url("/missing.png"), ImageCache::BadStatus},
      {"bytes that are no image", backend_.url("/page.html"), ImageCache::BadImage},
      {"a png declaring 32000x32000", backend_.url("/huge.png"), ImageCache::BadImage},
      {"a jpeg declaring 65500x65500", backend_.url("/huge.jpg"), ImageCache::BadImage},
      {"no server", "http://127.0.0.1:1/poster.png", ImageCache::FetchFailed},
      {"address that does not parse", "http://", ImageCache::FetchFailed},
  };
  for (const auto& c : cases) {
    Delivery delivery;
    cache().load(&view1_, c.url, delivery.completion());
    ASSERT_TRUE(waitFor(delivery)) << c.label;
    // Draining the loop would bring out a second completion if there were one.
    time_.loop().runUntilIdle();
    EXPECT_EQ(delivery.calls, 1) << c.label;
    EXPECT_EQ(delivery.image, nullptr) << c.label;
    ASSERT_TRUE(delivery.error.has_value()) << c.label;
    EXPECT_EQ(delivery.error->domain(), ImageCache::kErrorDomain);
    EXPECT_EQ(delivery.error->code(), c.code) << c.label;
    // A failed load must leave nothing on disk for its address.
    EXPECT_FALSE(std::filesystem::exists(ImageCache::diskPath(c.url))) << c.label;
  }
}

TEST_F(ImageCacheTest, TheMainLoopRunsWhileAPictureDecodes) {
  cache().setDecoder(held_.decoder());
  Delivery delivery;
  cache().load(&view1_, backend_.url("/poster.png"), delivery.completion());
  ASSERT_TRUE(waitUntilDecoding());

  bool ran = false;
  // This work is posted while the decoder is held, so it runs only if the main loop is not waiting
  // on the decode.
  time_.loop().post([&] { ran = true; });
  time_.loop().runOnce();
  EXPECT_TRUE(ran);
  EXPECT_EQ(delivery.calls, 0);

  held_.open();
  ASSERT_TRUE(waitFor(delivery));
  EXPECT_NE(delivery.image, nullptr);
  EXPECT_FALSE(held_.ranOnMainThread());
}

TEST_F(ImageCacheTest, LoadsDroppedWhileThePictureDecodesHearNothing) {
  const std::string url = backend_.url("/poster.png");
  const auto other = UIImage::imageWithBitmap(Bitmap(2, 2));
  // Preloading makes view1's superseding load a memory hit, so the test depends only on the held
  // decode.
  cache().preload("http://example.invalid/other.png", other);
  cache().setDecoder(held_.decoder());
  Delivery superseded;
  Delivery cancelled;
  Delivery current;
  cache().load(&view1_, url, superseded.completion());
  cache().load(&view2_, url, cancelled.completion());
  ASSERT_TRUE(waitUntilDecoding());
  cache().load(&view1_, "http://example.invalid/other.png", current.completion());
  cache().cancel(&view2_);

  held_.open();
  ASSERT_TRUE(waitForLoads());
  time_.loop().runUntilIdle();
  EXPECT_EQ(superseded.calls, 0);
  EXPECT_EQ(cancelled.calls, 0);
  EXPECT_EQ(current.image, other);

  // The decode still filled the cache.
  Delivery later;
  cache().load(&view2_, url, later.completion());
  time_.loop().runOnce();
  EXPECT_NE(later.image, nullptr);
  // The decode that both dropped loads were waiting for is the one that filled memory, so there is
  // still only one fetch.
  EXPECT_EQ(cache().fetchCount(url), 1u);
}

TEST_F(ImageCacheTest, AResetDropsWhatTheWorkerFinishedAndTheAddressLoadsAgain) {
  const std::string url = backend_.url("/poster.png");
  cache().setDecoder(held_.decoder());
  Delivery dropped;
  cache().load(&view1_, url, dropped.completion());
  ASSERT_TRUE(waitUntilDecoding());
  held_.open();
  // The decoded result is already queued, so only the reset can stop it from reaching `dropped`.
  cache().reset();  // waits for the decode, whose result is then on its way to the main loop
  time_.loop().runUntilIdle();
  EXPECT_EQ(dropped.calls, 0);
  EXPECT_EQ(cache().loadsInFlight(), 0u);

  Delivery again;
  cache().load(&view1_, url, again.completion());
  ASSERT_TRUE(waitFor(again));
  EXPECT_NE(again.image, nullptr);
}

TEST_F(ImageCacheTest, ASlowPictureDoesNotHoldTheOthers) {
  const std::string slowBytes = TinyImages::png(8, 8);
  backend_.setReply("/slow.png", reply(200, slowBytes));
  const auto held = held_.decoder();
  // Only the slow picture's bytes go to the held decoder, and everything else decodes at once.
  cache().setDecoder([held, slowBytes](std::string_view bytes, size_t longestSide) {
    return bytes == slowBytes ? held(bytes, longestSide) : UIImage::imageWithData(bytes, longestSide);
  });
  Delivery slow;
  cache().load(&view1_, backend_.url("/slow.png"), slow.completion());
  ASSERT_TRUE(waitUntilDecoding());

  Delivery fast;
  cache().load(&view2_, backend_.url("/poster.png"), fast.completion());
  // The poster finishes while the slow decode is still held, so decodes do not wait in a single
  // line.
  ASSERT_TRUE(waitFor(fast)) << "the poster waited behind the slow picture";
  EXPECT_NE(fast.image, nullptr);
  EXPECT_EQ(slow.calls, 0);

  held_.open();
  ASSERT_TRUE(waitFor(slow));
  EXPECT_NE(slow.image, nullptr);
}

TEST_F(ImageCacheTest, APictureKeepsNoMorePixelsThanTheScreenHasAlongItsLongerSide) {
  UIScreen::mainScreen().setPortraitSize({60, 100});
  // The screen is 60x100 points at scale 2, so its longer side is 200 pixels. An 800x400 picture
  // becomes 200x100 and a 300x1200 one becomes 50x200, while the point size stays as the picture
  // came.
  UIScreen::mainScreen().setScale(2);  // 200 pixels along the longer side
  backend_.setReply("/wide.png", reply(200, TinyImages::png(800, 400)));
  backend_.setReply("/tall.png", reply(200, TinyImages::png(300, 1200)));
  backend_.setReply("/wide.jpg", reply(200, *JpegCodec::encode(Bitmap(800, 400), 0.5)));
  struct Case {
    const char* path;
    size_t width;
    size_t height;
    CGSize points;
  };
  const std::vector<Case> cases = {
      {"/wide.png", 200, 100, {800, 400}},
      {"/tall.png", 50, 200, {300, 1200}},
      {"/wide.jpg", 200, 100, {800, 400}},
      {"/poster.png", 124, 24, {124, 24}},  // already smaller: as it came
  };
  for (const auto& c : cases) {
    for (const bool fromDisk : {false, true}) {
      // The second pass clears memory so that the same sizes are checked on the copy read back
      // from disk.
      if (fromDisk) cache().clearMemory();
      Delivery delivery;
      cache().load(&view1_, backend_.url(c.path), delivery.completion());
      ASSERT_TRUE(waitFor(delivery)) << c.path;
      ASSERT_NE(delivery.image, nullptr) << c.path;
      EXPECT_EQ(delivery.image->pixelWidth(), c.width) << c.path << fromDisk;
      EXPECT_EQ(delivery.image->pixelHeight(), c.height) << c.path << fromDisk;
      EXPECT_EQ(delivery.image->size(), c.points) << c.path << fromDisk;
    }
    EXPECT_EQ(cache().fetchCount(backend_.url(c.path)), 1u) << c.path;
  }
}

TEST_F(ImageCacheTest, TheMemoryTierDropsThePicturesUsedLeastRecently) {
  UIScreen::mainScreen().setPortraitSize({50, 50});
  UIScreen::mainScreen().setScale(1);  // each poster fits to 50x50 pixels
  // At 4 bytes per pixel, a 50x50 poster takes 10,000 bytes, so the limit holds three posters.
  constexpr size_t kPoster = 50 * 50 * 4;
  cache().setMemoryLimit(3 * kPoster);
  const auto url = [this](int poster) { return backend_.url("/poster" + std::to_string(poster) + ".png"); };
  for (int poster = 0; poster < 6; ++poster) {
    backend_.setReply("/poster" + std::to_string(poster) + ".png", reply(200, TinyImages::png(1024, 1024)));
  }
  const auto load = [this](const std::string& address) {
    Delivery delivery;
    cache().load(&view1_, address, delivery.completion());
    // A memory hit is delivered on this one pass, while a miss needs the fetch or the disk read to
    // finish.
    time_.loop().runOnce();
    if (delivery.calls == 1) return true;  // a hit in memory
    EXPECT_TRUE(waitFor(delivery)) << address;
    return false;
  };
  // After posters 0 to 3 load, memory holds 1, 2 and 3, and poster 0 has been dropped.
  for (int poster = 0; poster < 4; ++poster) EXPECT_FALSE(load(url(poster)));
  EXPECT_TRUE(load(url(1)));  // now the most recently used
  // Because poster 1 was just used, 4 and 5 push out 2 and 3, leaving 1, 4 and 5.
  for (int poster = 4; poster < 6; ++poster) EXPECT_FALSE(load(url(poster)));
  EXPECT_LE(cache().memoryBytes(), 3 * kPoster);
  EXPECT_TRUE(load(url(1)));
  EXPECT_TRUE(load(url(5)));
  // Posters 0 and 2 were dropped from memory, so they miss, yet fetchCount stays 1 because they
  // come back from disk.
  EXPECT_FALSE(load(url(0)));
  EXPECT_FALSE(load(url(2)));
  EXPECT_LE(cache().memoryBytes(), 3 * kPoster);
  for (int poster = 0; poster < 6; ++poster) EXPECT_EQ(cache().fetchCount(url(poster)), 1u) << "the disk copy serves";
}

TEST_F(ImageCacheTest, AnEmptyAddressCompletesOnTheNextPassWithoutFetching) {
  Delivery delivery;
  // An empty address fails with NoAddress, and like every other completion it arrives on the next
  // pass, with no fetch started.
  cache().load(&view1_, "", delivery.completion());
  EXPECT_EQ(delivery.calls, 0);
  time_.loop().runOnce();
  EXPECT_EQ(delivery.calls, 1);
  EXPECT_EQ(delivery.image, nullptr);
  EXPECT_EQ(delivery.error->code(), ImageCache::NoAddress);
  EXPECT_EQ(cache().fetchesInFlight(), 0u);
}

TEST_F(ImageCacheTest, APreloadedImageIsAHitAndResetForgetsIt) {
  const auto image = UIImage::imageWithBitmap(Bitmap(3, 3));
  cache().preload("http://example.invalid/a.png", image);
  Delivery hit;
  cache().load(&view1_, "http://example.invalid/a.png", hit.completion());
  Delivery dropped;
  cache().load(&view2_, "http://example.invalid/b.png", dropped.completion());
  time_.loop().runOnce();
  EXPECT_EQ(hit.image, image);
  // b.png's fetch is still pending, so the reset must drop both its completion and the fetch.
  cache().reset();
  time_.loop().runUntilIdle();
  EXPECT_EQ(dropped.calls, 0);
  EXPECT_EQ(cache().fetchesInFlight(), 0u);
}

}  // namespace
