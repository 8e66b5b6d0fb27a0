#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertStack.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/render/PaintedWindow.h"
#include "support/VirtualTime.h"

namespace {

// The phone's screen, a plain colour, with alerts or overlays in front of it.
class OverlayDrawingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AlertStack::shared().reset();
    UIApplication::sharedApplication().reset();
  }

  // Darker on every channel than the bare screen.
  static bool dimmed(const Pixel& pixel) {
    const Pixel bare = Pixel::of(PaintedWindow::background());
    return pixel.red < bare.red && pixel.green < bare.green && pixel.blue < bare.blue && pixel.alpha == 255;
  }
  static bool light(const Pixel& pixel) { return pixel.red > 235 && pixel.green > 235 && pixel.blue > 235; }

  VirtualTime time;
  PaintedWindow screen{{320, 568}};
};

TEST_F(OverlayDrawingTest, AnAlertIsALightPanelInTheMiddleOfTheDimmedScreen) {
  screen.paint();
  ASSERT_TRUE(screen.at(10, 10).near(PaintedWindow::background()));
  // Each layout of the buttons: one, two side by side, three stacked.
  const std::vector<std::vector<std::string>> others{{}, {"继续播放"}, {"继续播放", "下次再说"}};
  for (const auto& titles : others) {
    SCOPED_TRACE(titles.size());
    const auto alert = UIAlertView::create("提示", "系统监测到您处于非WiFi状态", {}, std::string("退出"), titles);
    alert->show();
    screen.paint();
    EXPECT_TRUE(dimmed(screen.at(10, 10))) << screen.at(10, 10);
    EXPECT_TRUE(dimmed(screen.at(310, 558))) << screen.at(310, 558);
    // Left of the title, and on the middle of the panel's width below the text.
    EXPECT_TRUE(light(screen.at(40, 284 - 20 * static_cast<CGFloat>(titles.size())))) << "panel";
    EXPECT_TRUE(dimmed(screen.at(20, 284))) << "the panel is 270 wide";
    AlertStack::shared().reset();
  }
  screen.paint();
  EXPECT_TRUE(screen.at(10, 10).near(PaintedWindow::background())) << "answered, the screen is bright again";
}

// A one-line message leaves the panel 123 points high, from y 222.5; each further line adds 17.
TEST_F(OverlayDrawingTest, AnAlertsMessageWrapsAndTheLinesMakeThePanelTaller) {
  struct Case {
    std::string message;
    bool reaches214;
  };
  const std::string long40 = "系统监测到您处于非无线网络状态，已经暂停播放和下载，请在设置中允许使用移动网络后继续";
  for (const Case& test : {Case{"短", false}, Case{long40, true}, Case{"一\n二\n三", true}}) {
    SCOPED_TRACE(test.message);
    UIAlertView::create("提示", test.message, {}, std::string("好"))->show();
    screen.paint();
    EXPECT_EQ(light(screen.at(40, 214)), test.reaches214) << screen.at(40, 214);
    AlertStack::shared().reset();
  }
}

TEST_F(OverlayDrawingTest, OnlyTheNewestAlertIsDrawnOverOneDimming) {
  UIAlertView::create("一", "", {}, std::string("好"))->show();
  screen.paint();
  const Pixel once = screen.at(10, 10);
  UIAlertView::create("二", "", {}, std::string("好"))->show();
  screen.paint();
  EXPECT_EQ(screen.at(10, 10), once);
}

TEST_F(OverlayDrawingTest, AnActionSheetRisesFromTheBottomWithItsCancelButtonApart) {
  const auto sheet = UIActionSheet::create("", {}, std::string("取消"), {"微信好友", "微信朋友圈"});
  sheet->setDestructiveButtonIndex(2);
  sheet->showInView(screen.window());
  screen.paint();
  EXPECT_TRUE(dimmed(screen.at(160, 100)));
  // From the bottom: a margin of 8, the cancel button (57), a gap of 8, then two rows of 57.
  EXPECT_TRUE(dimmed(screen.at(160, 564)));
  EXPECT_TRUE(light(screen.at(20, 530))) << "the cancel button";
  EXPECT_TRUE(dimmed(screen.at(160, 499))) << "the gap";
  EXPECT_TRUE(light(screen.at(20, 470))) << "a button";
  EXPECT_TRUE(dimmed(screen.at(160, 370))) << "above the sheet";
  EXPECT_TRUE(dimmed(screen.at(4, 470))) << "the side margin";
}

TEST_F(OverlayDrawingTest, AToastIsADarkBoxInTheMiddleThatLeavesTheRestOfTheScreenAlone) {
  const auto toast = ProgressHUD::showHUDAddedTo(screen.window(), false);
  toast->setMode(ProgressHUDMode::Text);
  toast->setLabelText("已开始缓存，请在“本地”中查看");
  screen.paint();
  EXPECT_TRUE(screen.at(160, 268).brightness() < 100) << screen.at(160, 268);
  EXPECT_TRUE(screen.at(10, 10).near(PaintedWindow::background()));
  EXPECT_TRUE(screen.at(160, 240).near(PaintedWindow::background())) << "as high as its one line";

  toast->hide(false);
  screen.paint();
  EXPECT_TRUE(screen.at(160, 284).near(PaintedWindow::background())) << "hidden";
}

TEST_F(OverlayDrawingTest, AMaskSpinsInASquareBoxAndDimsTheScreenWhenAsked) {
  const auto mask = ProgressHUD::showHUDAddedTo(screen.window(), false);
  screen.paint();
  // No text: a 77-point square round the spinner, whose leading spoke points up from the middle.
  EXPECT_TRUE(screen.at(160, 284 - 13).brightness() > 700) << screen.at(160, 271);
  EXPECT_TRUE(screen.at(160, 284).brightness() < 100) << "the hub";
  EXPECT_TRUE(screen.at(160, 250).brightness() < 100) << "the box";
  EXPECT_TRUE(screen.at(160, 200).near(PaintedWindow::background())) << "above the box";

  mask->setDimBackground(true);
  screen.paint();
  EXPECT_TRUE(dimmed(screen.at(160, 200)));
}

// Alerts are no views, so their coming and going must still make a shown window paint again.
TEST_F(OverlayDrawingTest, ShowingAnsweringOrDroppingAnAlertTellsTheKeyWindow) {
  auto& app = UIApplication::sharedApplication();
  app.launch(std::make_shared<UIApplicationDelegate>(), std::make_shared<UIViewController>(), Value::object());
  const auto window = app.keyWindow();
  ASSERT_TRUE(window);
  uint64_t seen = window->displayGeneration();
  const auto moved = [&] {
    const bool moves = window->displayGeneration() > seen;
    seen = window->displayGeneration();
    return moves;
  };
  UIAlertView::create("提示", "", {}, std::string("好"))->show();
  EXPECT_TRUE(moved()) << "shown";
  EXPECT_TRUE(AlertStack::shared().answer("好"));
  EXPECT_TRUE(moved()) << "answered";
  UIAlertView::create("提示", "", {}, std::string("好"))->show();
  moved();
  AlertStack::shared().reset();
  EXPECT_TRUE(moved()) << "dropped";
}

}  // namespace
