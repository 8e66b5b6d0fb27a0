/*
 * Drives a search bar through a recording delegate. Text set from code reaches no delegate method.
 * Each user edit first asks shouldChangeTextInRange with the current text and a UTF-16 range, then
 * reports the new text only if the delegate agreed. Before each test the fixture attaches the
 * delegate, turns on the cancel button and lays out the window, so the cancel button exists and
 * the bar can be tapped. The second test checks that first-responder status begins and ends
 * editing once each, and that resigning disables the cancel button.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

using Log = std::vector<std::string>;

// Writes down every call; refuses edits while `refuses` is set.
class SearchLog : public UISearchBarDelegate {
 public:
  void searchBarTextDidBeginEditing(UISearchBar&) override { log.emplace_back("begin"); }
  void searchBarTextDidEndEditing(UISearchBar&) override { log.emplace_back("end"); }
  // Each entry records the text before the edit and the range as location,length, so the log
  // proves the ask comes before the change; returning false should leave the text as it was and
  // skip textDidChange.
  bool shouldChangeTextInRange(UISearchBar& bar, NSRange range, const std::string& replacement) override {
    log.push_back("should " + bar.text() + " " + std::to_string(range.location) + "," + std::to_string(range.length) +
                  " '" + replacement + "'");
    return !refuses;
  }
  void textDidChange(UISearchBar&, const std::string& text) override { log.push_back("changed " + text); }
  void searchBarSearchButtonClicked(UISearchBar&) override { log.emplace_back("search"); }
  void searchBarCancelButtonClicked(UISearchBar&) override { log.emplace_back("cancel"); }

  Log log;
  bool refuses = false;
};

class UISearchBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar->setDelegate(delegate);
    bar->setShowsCancelButton(true);
    window->addSubview(bar);
    window->layoutIfNeeded();
  }

  VirtualTime time;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UISearchBar> bar = UISearchBar::create();
  std::shared_ptr<SearchLog> delegate = std::make_shared<SearchLog>();
};

TEST_F(UISearchBarTest, TextSetFromCodeIsSilentAndUserEditsAskThenReportInUtf16Units) {
  bar->setText("电影");
  EXPECT_TRUE(delegate->log.empty());

  // The emoji takes two UTF-16 units, so the end moves from 2 to 4: the "a" goes in at 4,0, and
  // deleting backward over the emoji removes the whole pair as 2,2 rather than splitting it.
  bar->insertText("😀");
  bar->insertText("a");
  bar->deleteBackward();
  bar->deleteBackward();
  EXPECT_EQ(delegate->log, (Log{"should 电影 2,0 '😀'", "changed 电影😀", "should 电影😀 4,0 'a'", "changed 电影😀a",
                                "should 电影😀a 4,1 ''", "changed 电影😀", "should 电影😀 2,2 ''", "changed 电影"}));

  delegate->log.clear();
  EXPECT_TRUE(bar->replaceTextInRange({1, 1}, "视频"));
  EXPECT_EQ(bar->text(), "电视频");
  delegate->refuses = true;
  // The bar holds three UTF-16 units, so the range 0,9 is cut to 0,3 before the delegate sees it;
  // the refusal leaves the text alone and logs no change.
  EXPECT_FALSE(bar->replaceTextInRange({0, 9}, "x")) << "a range past the end is clamped";
  EXPECT_EQ(bar->text(), "电视频");
  EXPECT_EQ(delegate->log, (Log{"should 电影 1,1 '视频'", "changed 电视频", "should 电视频 0,3 'x'"}));
}

TEST_F(UISearchBarTest, EditingBeginsWithTheFirstResponderAndResigningDisablesCancelForItsObservers) {
  const auto& cancel = bar->cancelButton();
  EXPECT_EQ(bar->subviews().front()->subviews().back(), cancel) << "reachable inside the first subview";
  Log enabled;
  // The observer re-enables the button whenever it sees it disabled; the two-entry log shows its
  // own setEnabled call is observed once and starts no loop.
  cancel->addEnabledObserver([&](UIControl& button) {
    enabled.emplace_back(button.isEnabled() ? "enabled" : "disabled");
    if (!button.isEnabled()) button.setEnabled(true);
  });

  EXPECT_TRUE(ViewDriver(window).tap(*bar));
  EXPECT_TRUE(bar->isFirstResponder());
  EXPECT_TRUE(bar->resignFirstResponder());
  // The second call still returns true but sends no second "end" to the delegate.
  EXPECT_TRUE(bar->resignFirstResponder()) << "a second resignation ends nothing";
  EXPECT_EQ(delegate->log, (Log{"begin", "end"}));
  EXPECT_EQ(enabled, (Log{"disabled", "enabled"})) << "the observer put it back without looping";
  EXPECT_TRUE(cancel->isEnabled());

  ViewDriver(window).tap(*cancel);
  bar->returnKeyPressed();
  EXPECT_EQ(delegate->log, (Log{"begin", "end", "cancel", "search"}));
}

}  // namespace
