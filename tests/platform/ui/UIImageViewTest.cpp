#include "platform/ui/UIImageView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageCache.h"
#include "platform/ui/UIImage.h"
#include "support/VirtualTime.h"

namespace {

class UIImageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

  UIImageView::ImageLoadCompletion record(const std::string& name) {
    return [this, name](std::shared_ptr<UIImage> image, std::optional<NSError> error) {
      calls.push_back(name + (image ? " image" : "") + (error ? " error" : ""));
    };
  }

  VirtualTime time;
  std::shared_ptr<UIImageView> view = UIImageView::create();
  std::vector<std::string> calls;
};

TEST_F(UIImageViewTest, ThePlaceholderShowsAtOnceAndTheImageOnALaterPass) {
  view->setImageWithURL("http://img/a.jpg", UIImage::imageNamed("poster_placeholder"), record("a"));

  EXPECT_EQ(view->image()->name(), "poster_placeholder");
  EXPECT_EQ(view->intrinsicContentSize(), (CGSize{60, 80}));
  EXPECT_TRUE(calls.empty());
  time.loop().runUntilIdle();
  EXPECT_EQ(view->image()->name(), "poster");
  EXPECT_EQ(calls, std::vector<std::string>{"a image"});
}

TEST_F(UIImageViewTest, ANewerLoadDropsTheOlderOne) {
  view->setImageWithURL("http://img/a.jpg", nullptr, record("a"));
  view->setImageWithURL("http://img/b.jpg", nullptr, record("b"));
  time.loop().runUntilIdle();

  EXPECT_EQ(calls, std::vector<std::string>{"b image"});
  EXPECT_EQ(view->image()->name(), "other");
}

TEST_F(UIImageViewTest, NoAddressKeepsThePlaceholderAndReportsAnError) {
  view->setImage(UIImage::imageNamed("other"));
  view->setImageWithURL("", UIImage::imageNamed("poster_placeholder"), record("empty"));
  time.loop().runUntilIdle();

  EXPECT_EQ(calls, std::vector<std::string>{"empty error"});
  EXPECT_EQ(view->image()->name(), "poster_placeholder");

  view->setImageWithURL("", nullptr, record("cleared"));
  EXPECT_EQ(view->image(), nullptr);
}

TEST_F(UIImageViewTest, AGoneViewHearsNothing) {
  view->setImageWithURL("http://img/a.jpg", nullptr, record("a"));
  view.reset();
  time.loop().runUntilIdle();

  EXPECT_TRUE(calls.empty());
}

}  // namespace
