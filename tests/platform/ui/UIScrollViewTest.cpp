/*
 * Checks UIScrollView on a virtual clock: drag, release, paging, deceleration, animated offsets,
 * bounce, keyboard dismissal and the pull-to-refresh header. ScrollLog records each delegate
 * callback as a string and folds consecutive scrolls into one entry holding the final x offset.
 * Tests therefore compare the order of phases rather than every frame. The main fixture is a
 * 100-point-wide paged view over 500 points of content, giving pages at offsets 0, 100, 200, 300
 * and 400. RefreshHeaderTest adds a header to a 320x480 list and resets user defaults around each
 * test, because ending a refresh writes a date under the header's key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/KeyInputView.h"
#include "platform/ui/RefreshHeaderView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewDriver.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

namespace {

// Writes down every callback; a run of scrolls is one entry, with the offset where it ended.
class ScrollLog : public UIScrollViewDelegate {
 public:
  // scrolls counts every call, while the log keeps one entry per run. A scroll that follows any
  // other callback starts a new entry.
  void scrollViewDidScroll(UIScrollView& view) override {
    ++scrolls;
    const std::string entry = "scroll " + std::to_string(static_cast<int>(view.contentOffset().x));
    if (!log.empty() && log.back().starts_with("scroll ")) {
      log.back() = entry;
    } else {
      log.push_back(entry);
    }
  }
  void scrollViewWillBeginDragging(UIScrollView&) override { log.emplace_back("willBeginDragging"); }
  // Logs the target the view chose, which shows paging's decision before deceleration begins.
  void scrollViewWillEndDragging(UIScrollView&, CGPoint, CGPoint& target) override {
    log.push_back("willEndDragging " + std::to_string(static_cast<int>(target.x)));
  }
  void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
    log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(UIScrollView&) override { log.emplace_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(UIScrollView&) override { log.emplace_back("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(UIScrollView&) override { log.emplace_back("didEndScrollingAnimation"); }

  std::vector<std::string> log;
  int scrolls = 0;
};

using Log = std::vector<std::string>;

// A carousel-like strip: five pages of 100 points.
class UIScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view->setPagingEnabled(true);
    view->setContentSize({500, 50});
    view->setDelegate(delegate);
  }

  VirtualTime time;
  std::shared_ptr<UIScrollView> view = UIScrollView::create(CGRect::make(0, 0, 100, 50));
  std::shared_ptr<ScrollLog> delegate = std::make_shared<ScrollLog>();
};

TEST_F(UIScrollViewTest, ADragAndReleaseReportsInThePhonesOrderAndSettlesOnOnePageOnTheClock) {
  // Dragging 60 points in 3 steps moves the offset to 60. On release, paging picks 100, because
  // 60/100 rounds to page 1.
  ViewDriver::drag(*view, {-60, 0}, 3);
  ViewDriver::release(*view);
  EXPECT_EQ(delegate->log, (Log{"willBeginDragging", "scroll 60", "willEndDragging 100", "didEndDragging decelerate",
                                "willBeginDecelerating"}));

  // Deceleration advances only with the clock; one virtual second is enough for it to end at 100.
  time.loop().advance(1.0);
  EXPECT_EQ(delegate->log, (Log{"willBeginDragging", "scroll 60", "willEndDragging 100", "didEndDragging decelerate",
                                "willBeginDecelerating", "scroll 100", "didEndDecelerating"}));
  EXPECT_EQ(view->contentOffset(), (CGPoint{100, 0}));
  EXPECT_FALSE(view->isDecelerating());
}

TEST_F(UIScrollViewTest, WhereAReleaseComesToRest) {
  struct Case {
    const char* name;
    CGPoint translation;
    UIScrollViewRelease release;
    CGFloat restingX;
    bool decelerates;
  };
  // Worked cases. A drag of 40 rounds back to page 0. A drag of 100 is already on a page, so there
  // is no deceleration. An x velocity of 1 carries a 20-point drag on to page 1. decelerate=false
  // leaves the offset at 60. A 900-point drag rests at 400, the last page (500 content minus 100
  // width), without didEndDecelerating. An explicit target of 300 overrides paging.
  const Case cases[] = {
      {"nearest page back", {-40, 0}, {}, 0, true},
      {"exactly on a page", {-100, 0}, {}, 100, false},
      {"a flick moves on a page", {-20, 0}, {.velocity = {1, 0}}, 100, true},
      {"told not to decelerate", {-60, 0}, {.decelerate = false}, 60, false},
      {"kept within the content", {-900, 0}, {}, 400, false},
      {"a chosen target", {-60, 0}, {.targetContentOffset = CGPoint{300, 0}}, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from offset 0 with an empty log, so no case leaks into the next.
    view->setContentOffset({0, 0});
    delegate->log.clear();
    ViewDriver::drag(*view, c.translation);
    ViewDriver::release(*view, c.release);
    time.loop().advance(1.0);
    EXPECT_EQ(view->contentOffset().x, c.restingX);
    const bool ended =
        std::find(delegate->log.begin(), delegate->log.end(), "didEndDecelerating") != delegate->log.end();
    EXPECT_EQ(ended, c.decelerates);
  }
}

TEST_F(UIScrollViewTest, AnOffsetSetFromCodeReportsOnceAtOnceAndIsNotClamped) {
  // An offset of 700 set from code lies past the 400 limit, yet it is kept as given and reported
  // once, immediately.
  view->setContentOffset({700, 0});
  EXPECT_EQ(delegate->log, (Log{"scroll 700"}));
  EXPECT_EQ(delegate->scrolls, 1);

  // Setting the same offset again, plain or animated, reports no further scroll.
  view->setContentOffset({700, 0});
  view->setContentOffset({700, 0}, true);
  time.loop().advance(1.0);
  EXPECT_EQ(delegate->scrolls, 1);
}

TEST_F(UIScrollViewTest, AnAnimatedOffsetPassesEveryPageAndEndsItsAnimationWithoutDragOrDecelerationCalls) {
  // Starting from the last page makes the animation back to 0 cross every page.
  view->setContentOffset({400, 0});
  std::vector<long> pagesSeen;
  struct PageWatcher : ScrollLog {
    std::vector<long>* pages = nullptr;
    void scrollViewDidScroll(UIScrollView& view) override {
      ScrollLog::scrollViewDidScroll(view);
      // The offset is rounded to the nearest page, and a page is recorded only when it differs
      // from the last one, so each crossed page appears once.
      const long page = std::lround(view.contentOffset().x / 100);
      if (pages->empty() || pages->back() != page) pages->push_back(page);
    }
  };
  auto watcher = std::make_shared<PageWatcher>();
  watcher->pages = &pagesSeen;
  // The watcher is installed after the jump to 400, so that jump is absent from its log and pages.
  view->setDelegate(watcher);

  view->setContentOffset({0, 0}, true);
  EXPECT_TRUE(watcher->log.empty()) << "the animation starts on a later pass";
  time.loop().advance(UIScrollView::kAnimationDuration);
  // The scrolls fold into "scroll 0", followed only by the animation's end; no drag or
  // deceleration entries appear.
  EXPECT_EQ(watcher->log, (Log{"scroll 0", "didEndScrollingAnimation"}));
  EXPECT_EQ(pagesSeen, (std::vector<long>{4, 3, 2, 1, 0}));
}

TEST_F(UIScrollViewTest, InInstantModeAnAnimatedOffsetRunsItsCourseOnTheNextPass) {
  // Instant mode finishes the whole animation on the first pass instead of spreading it over
  // kAnimationDuration.
  time.loop().setAnimationMode(RunLoop::AnimationMode::Instant);
  view->setContentOffset({200, 0}, true);
  time.loop().runOnce();
  EXPECT_EQ(delegate->log, (Log{"scroll 200", "didEndScrollingAnimation"}));
}

TEST_F(UIScrollViewTest, ANewOffsetOrDragStopsARunningAnimationWithoutItsEndCall) {
  view->setContentOffset({300, 0}, true);
  // Two frames in, the animation is midway when the drag begins. The drag stops the animation, and
  // it is still dragging because there is no release.
  time.loop().advance(UIScrollView::kFrameInterval * 2);
  ViewDriver::drag(*view, {-10, 0}, 1);
  time.loop().advance(1.0);
  EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "didEndScrollingAnimation"), 0);
  EXPECT_TRUE(view->isDragging());
}

TEST_F(UIScrollViewTest, DragsAreIgnoredWhenScrollingIsOffAndAnEmptyContentDoesNotMove) {
  // With scrolling off, a drag produces no callbacks at all.
  view->setScrollEnabled(false);
  ViewDriver::drag(*view, {-60, 0});
  EXPECT_TRUE(delegate->log.empty());

  view->setScrollEnabled(true);
  // Content of zero width is narrower than the 100-point view, so the offset stays at 0 and no
  // scroll is reported.
  view->setContentSize({0, 50});
  ViewDriver::drag(*view, {-60, 0});
  ViewDriver::release(*view);
  EXPECT_EQ(view->contentOffset(), (CGPoint{0, 0}));
  EXPECT_EQ(delegate->scrolls, 0);
}

TEST(UIScrollViewBounce, TheEndPullsPastAtHalfTheFingersPaceAndSpringsBackOnRelease) {
  VirtualTime time;
  auto list = UIScrollView::create(CGRect::make(0, 0, 320, 480));
  list->setContentSize({320, 1000});
  // 520 is the bottom limit: 1000 points of content minus a 480-point height.
  list->setContentOffset({0, 520});

  // Dragging 40 points past the bottom moves only 20, to 540. Release springs back to 520.
  ViewDriver::drag(*list, {0, -40});
  EXPECT_EQ(list->contentOffset().y, 540);
  ViewDriver::release(*list);
  time.loop().advance(1.0);
  EXPECT_EQ(list->contentOffset().y, 520);
}

TEST(UIScrollViewKeyboard, ADragOfAViewThatDismissesOnDragResignsTheFirstResponder) {
  VirtualTime time;
  auto window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  auto field = std::make_shared<KeyInputView>(CGRect::make(0, 0, 320, 40));
  auto list = UIScrollView::create(CGRect::make(0, 40, 320, 440));
  list->setContentSize({320, 1000});
  window->addSubview(field);
  window->addSubview(list);
  // The field must be first responder before the drags, or a resign could not be observed.
  ASSERT_TRUE(field->becomeFirstResponder());

  ViewDriver::drag(*list, {0, -10});
  EXPECT_TRUE(field->isFirstResponder()) << "dismissing is off by default";
  ViewDriver::release(*list);

  // With OnDrag, the drag itself resigns the field, logged once as "resign".
  list->setKeyboardDismissMode(UIScrollViewKeyboardDismissMode::OnDrag);
  ViewDriver::drag(*list, {0, -10});
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->log, (Log{"resign"}));
}

// The refresh header of a list.
class RefreshHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NSUserDefaults::resetStandardUserDefaults();
    list->setContentSize({320, 1000});
    // The action counts refreshes. "list_view" is the user-defaults key under which the header
    // stores the date a refresh ended.
    list->addHeader([this] { ++actions; }, "list_view");
  }
  void TearDown() override { NSUserDefaults::resetStandardUserDefaults(); }

  TempHome home;
  VirtualTime time;
  std::shared_ptr<UIScrollView> list = UIScrollView::create(CGRect::make(0, 0, 320, 480));
  int actions = 0;
};

TEST_F(RefreshHeaderTest, APullPastTheHeaderRefreshesOnTheNextPassAndNeverTwiceWhileRefreshing) {
  // A 40-point pull does not start a refresh, but an 80-point pull does, as the expectations below
  // show.
  ViewDriver::drag(*list, {0, 40});
  ViewDriver::release(*list);
  time.loop().advance(1.0);
  EXPECT_FALSE(list->isHeaderRefreshing()) << "a short pull springs back";
  EXPECT_EQ(list->contentOffset(), (CGPoint{0, 0}));

  ViewDriver::drag(*list, {0, 80});
  ViewDriver::release(*list);
  EXPECT_TRUE(list->isHeaderRefreshing());
  EXPECT_EQ(actions, 0) << "the action waits for the next pass";
  time.loop().runOnce();
  EXPECT_EQ(actions, 1);

  // Beginning again while already refreshing, by code or by pull, does not fire the action a
  // second time.
  list->headerBeginRefreshing();
  ViewDriver::drag(*list, {0, 80});
  ViewDriver::release(*list);
  time.loop().advance(1.0);
  EXPECT_EQ(actions, 1);

  // After an end, a new begin fires again on the next pass, so actions reaches 2.
  list->headerEndRefreshing();
  list->headerBeginRefreshing();
  time.loop().runOnce();
  EXPECT_EQ(actions, 2);
}

TEST_F(RefreshHeaderTest, AHeaderWithAReceiverRefreshesItWhileItLivesAndNothingOnceItIsGone) {
  struct Screen {
    int& refreshes;
    void headerRefreshing() { ++refreshes; }
  };
  int refreshes = 0;
  auto screen = std::make_shared<Screen>(Screen{refreshes});
  // The list does not keep screen alive: once screen is released its weak pointer expires, and
  // later refreshes call nothing.
  list->addHeader(screen, &Screen::headerRefreshing, "list_view");

  list->headerBeginRefreshing();
  time.loop().runOnce();
  EXPECT_EQ(refreshes, 1);

  std::weak_ptr<Screen> weak = screen;
  screen.reset();
  EXPECT_TRUE(weak.expired());
  list->headerEndRefreshing();
  list->headerBeginRefreshing();
  time.loop().runOnce();
  EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshHeaderTest, TheEndOfARefreshStoresItsDateAndAnEndWithoutARefreshStoresNothing) {
  // Ending without a begun refresh writes no date.
  list->headerEndRefreshing();
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey("list_view").is_null());

  list->headerBeginRefreshing();
  // Five virtual seconds pass, and the stored value equals the clock's date description at the
  // moment of the end.
  time.loop().advance(5);
  list->headerEndRefreshing();
  EXPECT_FALSE(list->isHeaderRefreshing());
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey("list_view"),
            Value(NSDate::description(NSDate::now())));
}

// Where the header lies within what the list shows: fully seen, or off it.
bool headerShown(const UIScrollView& list) {
  // True only when the header frame lies wholly inside the visible bounds; a partly visible header
  // counts as not shown.
  const CGRect header = list.refreshHeader()->frame();
  return list.bounds().intersection(header) == header;
}

TEST_F(RefreshHeaderTest, ARefreshRestsWithTheHeaderShownAndItsEndGivesTheRoomBack) {
  EXPECT_FALSE(headerShown(*list));
  const struct {
    const char* name;
    std::function<void()> begin;
  } cases[] = {
      {"a pull", [&] {
         ViewDriver::drag(*list, {0, 100});
         ViewDriver::release(*list);
       }},
      {"from code", [&] { list->headerBeginRefreshing(); }},
      {"from code, scrolled down", [&] {
         // Even when the list is scrolled to 300, a refresh from code must bring it back to
         // -kHeight to show the header.
         list->setContentOffset({0, 300});
         list->headerBeginRefreshing();
       }},
  };
  // The cases run in order on the same list. Each ends its refresh back at offset 0 with no top
  // inset, which the next case relies on.
  for (const auto& [name, begin] : cases) {
    begin();
    time.loop().advance(1.0);
    EXPECT_TRUE(list->isHeaderRefreshing()) << name;
    EXPECT_EQ(list->contentOffset(), (CGPoint{0, -RefreshHeaderView::kHeight})) << name;
    EXPECT_TRUE(headerShown(*list)) << name;
    // A flick up and back while it runs rests with the header shown again.
    ViewDriver::drag(*list, {0, -30});
    ViewDriver::drag(*list, {0, 30});
    ViewDriver::release(*list);
    time.loop().advance(1.0);
    EXPECT_TRUE(headerShown(*list)) << name;

    list->headerEndRefreshing();
    time.loop().advance(1.0);
    EXPECT_EQ(list->contentOffset(), (CGPoint{0, 0})) << name;
    EXPECT_EQ(list->contentInset().top, 0) << name;
    EXPECT_FALSE(headerShown(*list)) << name;
  }
}

}  // namespace
