#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/TouchScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/web/UIWebView.h"
#include "platform/web/engine/WebKitEngine.h"
#include "support/AppSandbox.h"
#include "support/WindowPicture.h"

namespace {

// A page in the app's blue with a red block 100 points square at (40, 200), a green link across its
// top and room to scroll.
constexpr const char* kPage =
    "<html><body style='margin:0;background:#2080ff'>"
    "<a id='link' href='/target.html' style='display:block;height:80px;background:#00ff00'>next</a>"
    "<div style='margin:120px 0 0 40px;width:100px;height:100px;background:#ff0000'></div>"
    "<div style='height:3000px'></div></body></html>";

bool isRed(const WindowPicture::Pixel& pixel) { return pixel.near(255, 0, 0, 16); }

// A web view filling a window of the phone's size, on the real engine, drawn as the screen's
// painter draws it at two pixels to a point.
class WebViewOnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebEngine::install(std::make_shared<WebKitEngine>());
    server().start();
    serve("/page.html", kPage);
    serve("/target.html", "<html><body>target</body></html>");
    view->setBackgroundColor(UIColor::whiteColor());
    window->addSubview(view);
    view->loadRequest(NSURL::URLWithString(server().url("/page.html")));
  }

  BackendServer& server() { return sandbox_.server(); }
  void serve(const std::string& path, std::string html) {
    BackendServer::Reply reply;
    reply.body = std::move(html);
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server().setReply(path, std::move(reply));
  }

  // Paints the window until its picture passes the test: after each paint the view's pictures get
  // their time on the virtual clock, and the loop runs until the view asks to be drawn again.
  bool drawnUntil(const std::function<bool(const WindowPicture&)>& test) {
    for (int round = 0; round < 40; ++round) {
      const auto generation = window->displayGeneration();
      if (test(WindowPicture(window))) return true;
      sandbox_.time().loop().advance(1 / WebPagePictures::kPerSecond);
      RunLoop::main().runUntil([&] { return window->displayGeneration() != generation; }, std::chrono::seconds(20));
    }
    return false;
  }
  static bool showsThePage(const WindowPicture& picture) {
    return isRed(picture.at({90, 250})) && picture.at({250, 450}).near(0x20, 0x80, 0xff, 16) &&
           picture.at({160, 40}).near(0, 255, 0, 16);
  }

  AppSandbox sandbox_;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 568));
  std::shared_ptr<UIWebView> view = UIWebView::create(CGRect::make(0, 0, 320, 568));
};

TEST_F(WebViewOnScreenTest, ThePageIsDrawnInTheViewsFrame) {
  EXPECT_TRUE(drawnUntil(showsThePage));
  const WindowPicture picture(window);
  EXPECT_FALSE(isRed(picture.at({30, 250}))) << "the block starts at 40 points";
  EXPECT_FALSE(isRed(picture.at({90, 310}))) << "and ends at 300";
}

TEST_F(WebViewOnScreenTest, ATapOnALinkOpensItsTarget) {
  ASSERT_TRUE(drawnUntil(showsThePage));

  ASSERT_EQ(TouchScreen(window).tapAt({160, 40}), std::nullopt);

  EXPECT_TRUE(RunLoop::main().runUntil(
      [&] { return view->dumpDescription() == server().url("/target.html"); }, std::chrono::seconds(60)))
      << view->dumpDescription();
}

TEST_F(WebViewOnScreenTest, ADragScrollsThePage) {
  ASSERT_TRUE(drawnUntil(showsThePage));

  ASSERT_EQ(TouchScreen(window).drag({160, 400}, {160, 300}, 0.2), std::nullopt);

  EXPECT_TRUE(drawnUntil([](const WindowPicture& picture) {
    return isRed(picture.at({90, 150})) && !isRed(picture.at({90, 250}));
  })) << "the block moved up by the finger's 100 points";
}

}  // namespace
