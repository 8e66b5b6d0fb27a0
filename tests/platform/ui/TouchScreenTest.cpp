#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertStack.h"
#include "platform/ui/TouchScreen.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/VirtualTime.h"

namespace {

// Rows of texts that a delete takes away.
class Rows : public UITableViewDataSource {
 public:
  long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(texts.size()); }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("ROW");
    if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, "ROW");
    cell->textLabel()->setText(texts[static_cast<size_t>(path.row)]);
    return cell;
  }
  bool implementsCommitEditingStyle() const override { return true; }
  void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle, const NSIndexPath& path) override {
    texts.erase(texts.begin() + path.row);
    table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Bottom);
  }
  std::vector<std::string> texts{"first", "second"};
};

// A key window showing one screen, on the virtual clock.
struct ShownScreen {
  ShownScreen() {
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
  }

  VirtualTime time;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UIViewController> screen = UIViewController::create();
};

TEST(TouchScreenTest, ASidewaysSwipeAcrossARowBringsOutItsDeleteButton) {
  ShownScreen shown;
  const auto& window = shown.window;
  const auto& screen = shown.screen;
  auto rows = std::make_shared<Rows>();
  auto table = UITableView::create(CGRect::make(0, 0, 320, 480));
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  table->reloadData();
  TouchScreen touch(window);

  EXPECT_EQ(touch.tap(UITableViewCell::kDeleteConfirmationTitle), "no visible view shows \"删除\"");
  EXPECT_EQ(touch.swipe(SwipeDirection::Left, "second"), std::nullopt);
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->showsDeleteConfirmation());
  EXPECT_EQ(touch.swipe(SwipeDirection::Right, "second"), std::nullopt);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->showsDeleteConfirmation());

  EXPECT_EQ(touch.swipe(SwipeDirection::Left, "second"), std::nullopt);
  EXPECT_EQ(touch.tap(UITableViewCell::kDeleteConfirmationTitle), std::nullopt);
  EXPECT_EQ(rows->texts, (std::vector<std::string>{"first"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

// Hears which button of the sheet a person chose.
class SheetAnswers : public UIActionSheetDelegate {
 public:
  void actionSheetDidDismissWithButtonIndex(UIActionSheet& sheet, long index) override {
    answers.push_back(sheet.buttonTitleAtIndex(index));
  }
  std::vector<std::string> answers;
};

TEST(TouchScreenTest, AShownActionSheetIsInTheDumpAndTakesEveryTap) {
  VirtualTime time;
  AlertStack::shared().reset();
  auto window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  window->setRootViewController(UIViewController::create());
  window->makeKeyAndVisible();
  auto listener = std::make_shared<SheetAnswers>();
  auto sheet = UIActionSheet::create("请选择操作", listener, "取消", {"播放"});
  sheet->setDestructiveButtonIndex(sheet->addButtonWithTitle("移至已完成"));
  sheet->showInView(window);
  TouchScreen touch(window);

  const std::string dump = touch.dump();
  EXPECT_NE(dump.find("UIActionSheet \"请选择操作\"\n  UIButton \"取消\"\n  UIButton \"播放\"\n"
                      "  UIButton \"移至已完成\" [destructive]\n"),
            std::string::npos)
      << dump;
  EXPECT_EQ(touch.tap("暂停"), "the alert \"请选择操作\" has no button \"暂停\"");
  EXPECT_EQ(touch.tap("播放"), std::nullopt);
  EXPECT_EQ(listener->answers, (std::vector<std::string>{"播放"}));
  EXPECT_EQ(touch.dump().find("UIActionSheet"), std::string::npos);
  AlertStack::shared().reset();
}

// Hears which button of the alert a person chose.
class AlertAnswers : public UIAlertViewDelegate {
 public:
  void alertViewClickedButtonAtIndex(UIAlertView& alert, long index) override {
    answers.push_back(alert.buttonTitleAtIndex(index));
  }
  std::vector<std::string> answers;
};

// A finger on a window (a pointer's click) answers the button drawn under it; elsewhere it does
// nothing while the alert is up. The alert's panel is 270 points wide, centred, its two buttons
// side by side in its last 44 points; the sheet's cancel button is the bottom 57 points but 8.
TEST(TouchScreenTest, APointTapOnAShownAlertAnswersTheButtonDrawnThere) {
  VirtualTime time;
  AlertStack::shared().reset();
  auto window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  window->setRootViewController(UIViewController::create());
  window->makeKeyAndVisible();
  TouchScreen touch(window);
  auto alertListener = std::make_shared<AlertAnswers>();
  auto sheetListener = std::make_shared<SheetAnswers>();

  // Panel 106 points high (padding, title, button row): from y 187; its buttons from y 249.
  UIAlertView::create("清空记录", "", alertListener, "取消", {"删除"})->show();
  EXPECT_EQ(touch.tapAt({160, 100}), "the alert \"清空记录\" is in front: tap one of its buttons");
  EXPECT_EQ(touch.tapAt({160, 200}), "the alert \"清空记录\" is in front: tap one of its buttons");
  EXPECT_EQ(touch.tapAt({230, 270}), std::nullopt);
  UIAlertView::create("清空记录", "", alertListener, "取消", {"删除"})->show();
  EXPECT_EQ(touch.tapAt({90, 270}), std::nullopt);
  EXPECT_EQ(alertListener->answers, (std::vector<std::string>{"删除", "取消"}));

  UIActionSheet::create("", sheetListener, "取消", {"播放"})->showInView(window);
  EXPECT_EQ(touch.tapAt({160, 440}), std::nullopt);
  UIActionSheet::create("", sheetListener, "取消", {"播放"})->showInView(window);
  EXPECT_EQ(touch.tapAt({160, 380}), std::nullopt);
  EXPECT_EQ(sheetListener->answers, (std::vector<std::string>{"取消", "播放"}));
  EXPECT_EQ(AlertStack::shared().top(), nullptr);
}

}  // namespace

namespace {

// A finger moving up a slider turned three quarters (its minimum at the bottom) raises its value,
// and the dump gives the slider's upright frame on the screen.
TEST(TouchScreenTest, AFingerMovingUpATurnedSliderRaisesItsValue) {
  ShownScreen shown;
  const auto& window = shown.window;
  const auto& screen = shown.screen;
  auto panel = UIView::create(CGRect::make(-4, 94, 44, 150));
  auto slider = UISlider::create();
  slider->setTransform(CGAffineTransform::makeRotation(M_PI * 1.5));
  slider->setFrame(CGRect::make(7, 8, 30, 105));
  panel->addSubview(slider);
  screen->view()->addSubview(panel);
  std::vector<float> values;
  slider->addTarget(UIControlEventValueChanged, [&values](UIControl&) { values.push_back(0); });
  TouchScreen touch(window);

  // The slider stands at x 3...33, y 102...207 of the window.
  EXPECT_NE(touch.dump().find("UISlider value 0.00 (3,102 30x105)"), std::string::npos) << touch.dump();
  EXPECT_EQ(touch.drag({18, 200}, {18, 110}, 0.2), std::nullopt);
  EXPECT_GT(slider->value(), 0.85f);
  EXPECT_FALSE(values.empty());
  EXPECT_EQ(touch.drag({18, 110}, {18, 300}, 0.2), std::nullopt);
  EXPECT_EQ(slider->value(), 0.0f) << "down past the end is the minimum";
  // Sideways along the screen is across the slider: it keeps the value.
  slider->setValue(0.5f);
  EXPECT_EQ(touch.drag({10, 154.5}, {30, 154.5}, 0.2), std::nullopt);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

}  // namespace
