/*
 * Checks how UIImageView loads a picture by address: the placeholder shows at once, the picture
 * arrives on a later run-loop pass, and the completion reports an image or an error. The base
 * fixture clears the shared ImageCache, registers named images and preloads two addresses, so most
 * tests need no network. The download fixture adds a fake HTTP server and a decoder that can be
 * held. Each completion is recorded as a label string, so a test compares the whole sequence of
 * callbacks.
 */
#include "platform/ui/UIImageView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageCache.h"
#include "platform/ui/UIImage.h"
#include "support/FakeHttpServer.h"
#include "support/HangGuard.h"
#include "support/HeldImageDecoder.h"
#include "support/TempHome.h"
#include "support/TinyImages.h"
#include "support/VirtualTime.h"

namespace {

using namespace std::chrono_literals;

class UIImageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache is shared across tests, so it is cleared before the preloads below and again in
    // TearDown; otherwise one test's entries would answer another test's loads.
    ImageCache::shared().reset();
    UIImage::registerNamedImage("poster_placeholder", CGSize{60, 80});
    UIImage::registerNamedImage("poster", CGSize{120, 160});
    UIImage::registerNamedImage("other", CGSize{10, 10});
    ImageCache::shared().preload("http://img/a.jpg", UIImage::imageNamed("poster"));
    ImageCache::shared().preload("http://img/b.jpg", UIImage::imageNamed("other"));
  }
  void TearDown() override {
    ImageCache::shared().reset();
    UIImage::resetNamedImages();
  }

  // Builds a completion that appends the label plus " image" and/or " error", depending on what it
  // received, so a successful load of "a" records "a image". It captures this, so it must not run
  // after the fixture is gone.
  UIImageView::ImageLoadCompletion record(const std::string& name) {
    return [this, name](std::shared_ptr<UIImage> image, std::optional<NSError> error) {
      calls.push_back(name + (image ? " image" : "") + (error ? " error" : ""));
    };
  }

  VirtualTime time;
  std::shared_ptr<UIImageView> view = UIImageView::create();
  std::vector<std::string> calls;
};

// Pictures that come over the network and are decoded off the main loop.
class UIImageViewDownloadTest : public UIImageViewTest {
 protected:
  void SetUp() override {
    UIImageViewTest::SetUp();
    backend.setReply("/poster.png", reply(TinyImages::png(3, 3)));
    backend.setReply("/huge.jpg", reply(TinyImages::jpegDeclaring(65500, 65500)));
  }
  void TearDown() override {
    // Opening the held decoder before the base teardown resets the cache lets any decode still
    // waiting in it finish instead of staying blocked.
    held.open();
    UIImageViewTest::TearDown();
  }

  static FakeHttpServer::Reply reply(std::string body) {
    FakeHttpServer::Reply reply;
    reply.status = 200;
    reply.body = std::move(body);
    return reply;
  }
  bool waitForLoads() {
    // Spins the virtual loop until the cache has no loads in flight. It gives up after kHangGuard
    // and returns false on a hang, so callers can ASSERT on it.
    return time.loop().runUntil([] { return ImageCache::shared().loadsInFlight() == 0; }, kHangGuard);
  }

  TempHome home;
  FakeHttpServer backend;
  HeldImageDecoder held;
};

TEST_F(UIImageViewTest, ThePlaceholderShowsAtOnceAndTheImageOnALaterPass) {
  view->setImageWithURL("http://img/a.jpg", UIImage::imageNamed("poster_placeholder"), record("a"));

  // Before any loop pass, the view already shows the placeholder, sizes itself from it (60x80),
  // and has run no completion.
  EXPECT_EQ(view->image()->name(), "poster_placeholder");
  EXPECT_EQ(view->intrinsicContentSize(), (CGSize{60, 80}));
  EXPECT_TRUE(calls.empty());
  time.loop().runUntilIdle();
  EXPECT_EQ(view->image()->name(), "poster");
  EXPECT_EQ(calls, std::vector<std::string>{"a image"});
}

TEST_F(UIImageViewTest, ANewerLoadDropsTheOlderOne) {
  // Both addresses are preloaded. The second call replaces the first before the loop runs, so only
  // "b" completes and "a" is never reported.
  view->setImageWithURL("http://img/a.jpg", nullptr, record("a"));
  view->setImageWithURL("http://img/b.jpg", nullptr, record("b"));
  time.loop().runUntilIdle();

  EXPECT_EQ(calls, std::vector<std::string>{"b image"});
  EXPECT_EQ(view->image()->name(), "other");
}

TEST_F(UIImageViewTest, NoAddressKeepsThePlaceholderAndReportsAnError) {
  view->setImage(UIImage::imageNamed("other"));
  // An empty address replaces the earlier image with the placeholder and reports an error on a
  // later pass.
  view->setImageWithURL("", UIImage::imageNamed("poster_placeholder"), record("empty"));
  time.loop().runUntilIdle();

  EXPECT_EQ(calls, std::vector<std::string>{"empty error"});
  EXPECT_EQ(view->image()->name(), "poster_placeholder");

  // With no placeholder, an empty address clears the image immediately, without a loop pass.
  view->setImageWithURL("", nullptr, record("cleared"));
  EXPECT_EQ(view->image(), nullptr);
}

TEST_F(UIImageViewTest, AGoneViewHearsNothing) {
  view->setImageWithURL("http://img/a.jpg", nullptr, record("a"));
  // Releasing the only owner before the pass means the pending completion must not run.
  view.reset();
  time.loop().runUntilIdle();

  EXPECT_TRUE(calls.empty());
}

TEST_F(UIImageViewDownloadTest, APictureTooLargeToShowKeepsThePlaceholder) {
  // The body declares a 65500x65500 picture; the load fails with an error and the placeholder
  // stays.
  view->setImageWithURL(backend.url("/huge.jpg"), UIImage::imageNamed("poster_placeholder"), record("huge"));
  ASSERT_TRUE(time.loop().runUntil([&] { return !calls.empty(); }, kHangGuard));

  EXPECT_EQ(calls, std::vector<std::string>{"huge error"});
  EXPECT_EQ(view->image()->name(), "poster_placeholder");
}

TEST_F(UIImageViewDownloadTest, OnlyAViewStillShowingTheAddressGetsThePictureDecodedForIt) {
  // The held decoder blocks each decode until open(). This lets the test retarget one view and
  // drop the other while the shared download is being decoded.
  ImageCache::shared().setDecoder(held.decoder());
  auto gone = UIImageView::create();
  view->setImageWithURL(backend.url("/poster.png"), nullptr, record("moved"));
  gone->setImageWithURL(backend.url("/poster.png"), nullptr, record("gone"));
  ASSERT_TRUE(time.loop().runUntil([&] { return held.entered(); }, kHangGuard));
  // view now wants a preloaded address and gone is destroyed, so neither receives the poster when
  // the decode ends.
  view->setImageWithURL("http://img/b.jpg", nullptr, record("b"));
  gone.reset();

  held.open();
  ASSERT_TRUE(waitForLoads());
  // After the in-flight loads end, runUntilIdle delivers anything still queued, such as the
  // completion for "b".
  time.loop().runUntilIdle();
  EXPECT_EQ(calls, std::vector<std::string>{"b image"});
  EXPECT_EQ(view->image()->name(), "other");
}

}  // namespace
