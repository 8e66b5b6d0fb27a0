/*
 * Exercises the home screen controller end to end through a screen harness backed by a fake
 * server. The focus script fills the carousel, the lists script fills table rows, and a tap on
 * either pushes a detail screen carrying the entry's id. The fixture registers the detail segue
 * and default replies for both scripts, but shows the controller only when a test calls launch(),
 * so each test can first change replies, user defaults or context switches. loaded() polls until
 * both lists reach the expected sizes and then lays out, which a test needs before asking the
 * table for cells. Other tests cover refresh, the web-ad button and its badge, the notice bar, and
 * the search band.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "browse/DetailViewController.h"
#include "browse/HomeViewController.h"
#include "browse/IndexViewCell.h"
#include "browse/SearchViewController.h"
#include "browse/WebViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/ScreenHarness.h"

namespace {

// Builds one entry. posters() returns count entries that all share the title prefix and have ids
// prefix0, prefix1 and so on; posters(3, "b") gives ids b0, b1 and b2.
Value poster(const std::string& id, const std::string& title) {
  return {{"img", "http://127.0.0.1:1/" + id + ".png"}, {"title", title}, {"id", id}};
}

Value posters(int count, const std::string& prefix) {
  Value list = Value::array();
  for (int index = 0; index < count; ++index) list.push_back(poster(prefix + std::to_string(index), prefix));
  return list;
}

// Builds a notice whose message is "notice " plus its id. The text colour is fixed at white so the
// label colour can be checked.
std::shared_ptr<Notice> notice(uint64_t id) {
  auto made = std::make_shared<Notice>();
  made->message = "notice " + std::to_string(id);
  made->textcolor = "#ffffff";
  made->bgcolor = "#102030";
  made->noticeid = id;
  return made;
}

class HomeViewControllerTest : public ::testing::Test {
 protected:
  HomeViewControllerTest() {
    harness.segue<DetailViewController>("toDetail");
    setReplies();
  }
  // The defaults are two focus posters and two lists of six and three posters, which is why most
  // tests wait for loaded(2, 2).
  void setReplies() {
    server.setEnvelope("/index_focus.php", Value::array({poster("11", "Focus A"), poster("12", "Focus B")}));
    server.setEnvelope("/index_lists.php", Value::array({{{"title", "List A"}, {"data", posters(6, "a")}},
                                                         {{"title", "List B"}, {"data", posters(3, "b")}}}));
  }

  void launch() { home = harness.show<HomeViewController>(); }

  // Lays out even when the poll times out, and returns the poll's result so the caller's ASSERT
  // reports the timeout.
  bool loaded(size_t focus, size_t lists) {
    const bool done =
        harness.until([&] { return home->focusData().size() == focus && home->listData().size() == lists; });
    harness.layout();
    return done;
  }

  std::string pushedVid() const {
    auto detail = harness.top<DetailViewController>();
    return detail ? detail->vid() : "<none>";
  }

  ScreenHarness harness;
  FakeBackend& server = harness.server();
  StubAppContext& context = harness.context();
  std::shared_ptr<HomeViewController> home;
};

TEST_F(HomeViewControllerTest, FillsCarouselAndRowsFromBothScripts) {
  launch();
  ASSERT_TRUE(loaded(2, 2));
  EXPECT_EQ(home->imgWall()->allCount(), 2u);
  EXPECT_EQ(home->imgWall()->lb_title()->text(), "Focus A");
  EXPECT_FALSE(home->imgWall()->items().empty());
  EXPECT_TRUE(home->imgWall()->isCarouselRunning());
  ASSERT_EQ(home->tableview()->numberOfRowsInSection(0), 2);
  auto first = std::dynamic_pointer_cast<IndexViewCell>(home->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->lb_title()->text(), "List A");
  // At three posters per page, List A's six posters make two pages.
  EXPECT_EQ(first->page_control()->numberOfPages(), 2);
  // The table gives each row the cell's own height plus 10.
  EXPECT_EQ(home->tableview()->rectForRowAtIndexPath({0, 0}).size.height, IndexViewCell::customHeightForCell() + 10);
  // Each script is asked once, with its own address as key.
  EXPECT_EQ(server.requestsFor("/index_focus.php").size(), 1u);
  EXPECT_EQ(server.requestsFor("/index_lists.php").size(), 1u);
}

// Runs once per script, each time delaying only that script's reply by 0.2 s so the other arrives
// first. Each reply must still land in its own list: a late focus reply leaves one carousel entry
// and two rows.
TEST_F(HomeViewControllerTest, RoutesRepliesByRequestKeyInEitherOrder) {
  for (const char* late : {"/index_focus.php", "/index_lists.php"}) {
    SCOPED_TRACE(late);
    // Resets both scripts at the start of each round so the previous round's delayed reply does
    // not carry over.
    setReplies();
    const Value data = late == std::string("/index_focus.php")
                           ? Value::array({poster("7", "Late focus")})
                           : Value::array({{{"title", "Late list"}, {"data", posters(3, "z")}}});
    BackendServer::Reply reply;
    // Builds the delayed reply by hand in the backend's envelope, with status 200 and the data,
    // enciphered like the other replies.
    reply.body = server.encipher(Value({{"status", 200}, {"data", data}}).dump());
    reply.delaySeconds = 0.2;
    server.setReply(late, reply);
    launch();
    ASSERT_TRUE(harness.until([&] {
      return late == std::string("/index_focus.php") ? home->focusData().size() == 1 && home->listData().size() == 2
                                                     : home->focusData().size() == 2 && home->listData().size() == 1;
    }));
  }
}

TEST_F(HomeViewControllerTest, NonArrayDataEmptiesThatListOnly) {
  launch();
  ASSERT_TRUE(loaded(2, 2));
  // A focus reply whose data is an object rather than an array empties the carousel but keeps the
  // rows. A plain string for the lists then empties the rows as well.
  server.setEnvelope("/index_focus.php", Value{{"not", "a list"}});
  home->loadData();
  ASSERT_TRUE(loaded(0, 2));
  EXPECT_EQ(home->imgWall()->allCount(), 0u);
  server.setEnvelope("/index_lists.php", "text");
  home->loadData();
  ASSERT_TRUE(loaded(0, 0));
  EXPECT_EQ(home->tableview()->numberOfRowsInSection(0), 0);
}

TEST_F(HomeViewControllerTest, PullToRefreshAsksBothAgainAndFailureKeepsRows) {
  launch();
  ASSERT_TRUE(loaded(2, 2));
  // A 500 for the lists script during a refresh must keep the two rows already shown.
  BackendServer::Reply failure;
  failure.status = 500;
  server.setReply("/index_lists.php", failure);
  home->tableview()->headerBeginRefreshing();
  // The first reply ends the refresh, whichever it is: wait for both to have been handled.
  ASSERT_TRUE(harness.until([&] {
    return server.requestsFor("/index_focus.php").size() == 2 && server.requestsFor("/index_lists.php").size() == 2;
  }));
  // Waits for any reply still in flight, so the checks of refresh state and rows cannot race a
  // late reply.
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_FALSE(home->tableview()->isHeaderRefreshing());
  EXPECT_EQ(home->listData().size(), 2u);
  EXPECT_EQ(home->tableview()->numberOfRowsInSection(0), 2);
  // A refresh date is stored even though one of the two requests failed.
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->stringForKey(HomeViewController::kRefreshDateKey));
}

TEST_F(HomeViewControllerTest, PosterTapsPerformToDetailWithTheirId) {
  launch();
  ASSERT_TRUE(loaded(2, 2));
  // Carousel index 1 is the second focus poster, whose id is 12.
  home->imageItemDidClick(*home->imgWall(), 1);
  harness.advance(1);
  EXPECT_EQ(pushedVid(), "12");

  harness.navigation()->popViewControllerAnimated(false);
  harness.advance(1);
  auto second = std::dynamic_pointer_cast<IndexViewCell>(home->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(second);
  // A tap on a row's poster reaches the screen through the row's gallery.
  home->galleryWallSubItemDidClick(*second->gallery(), 2);
  harness.advance(1);
  EXPECT_EQ(pushedVid(), "b2");
}

// The carousel and a row poster must treat each form of id alike. A missing, null or empty id
// pushes nothing, while a number opens as its decimal text.
TEST_F(HomeViewControllerTest, EntriesWithoutAnIdOpenNothing) {
  struct Case {
    const char* name;
    std::optional<Value> id;  // nothing: the entry has no "id"
    const char* opened;
  };
  for (const Case& entry :
       {Case{"missing", std::nullopt, "<none>"}, Case{"null", Value(nullptr), "<none>"},
        Case{"empty", Value(""), "<none>"}, Case{"number", Value(12), "12"}, Case{"text", Value("x7"), "x7"}}) {
    SCOPED_TRACE(entry.name);
    Value item = {{"img", "http://127.0.0.1:1/p.png"}, {"title", "T"}};
    if (entry.id) item["id"] = *entry.id;
    server.setEnvelope("/index_focus.php", Value::array({item}));
    server.setEnvelope("/index_lists.php", Value::array({{{"title", "L"}, {"data", Value::array({item})}}}));
    launch();
    ASSERT_TRUE(loaded(1, 1));

    home->imageItemDidClick(*home->imgWall(), 0);
    harness.advance(1);
    EXPECT_EQ(pushedVid(), entry.opened) << "carousel";
    // Returns to the home screen so that pushedVid sees the push from the second tap.
    harness.navigation()->popToRootViewControllerAnimated(false);
    harness.advance(1);

    auto row = std::dynamic_pointer_cast<IndexViewCell>(home->tableview()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    home->galleryWallSubItemDidClick(*row->gallery(), 0);
    harness.advance(1);
    EXPECT_EQ(pushedVid(), entry.opened) << "poster";
  }
}

TEST_F(HomeViewControllerTest, GalleryPageMovesOnlyItsRowsIndicator) {
  launch();
  ASSERT_TRUE(loaded(2, 2));
  auto first = std::dynamic_pointer_cast<IndexViewCell>(home->tableview()->cellForRowAtIndexPath({0, 0}));
  auto second = std::dynamic_pointer_cast<IndexViewCell>(home->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(first && second);
  // Paging the first row's gallery must move only that row's page control, so the controller has
  // to find the cell that owns the gallery.
  home->galleryWallDidChangePage(*first->gallery(), 1);
  EXPECT_EQ(first->page_control()->currentPage(), 1);
  EXPECT_EQ(second->page_control()->currentPage(), 0);
}

TEST_F(HomeViewControllerTest, BadgeIsDueWhenMissingOrTwelveHoursOld) {
  // Takes now from the harness's virtual wall clock, so stored click times can be placed exactly
  // relative to it.
  const double now = std::chrono::duration<double>(harness.time().clock().wallNow().time_since_epoch()).count();
  struct Case {
    const char* name;
    std::optional<double> agoSeconds;
    bool badge;
  };
  // The badge shows when no click time is stored or the last click is 43200 s (12 h) or older. At
  // 39600 s (11 h) it is hidden.
  for (const Case& entry : {Case{"missing", std::nullopt, true}, Case{"12 h", 43200, true},
                            Case{"12 h 1 s", 43201, true}, Case{"11 h", 39600, false}}) {
    SCOPED_TRACE(entry.name);
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(HomeViewController::kWebAdClickTimeKey);
    if (entry.agoSeconds) defaults->setDouble(now - *entry.agoSeconds, HomeViewController::kWebAdClickTimeKey);
    // Only the "index" entry of the web-ad switch gives the home screen its left button.
    context.switches.adWebPage = {{"index", {{"title", "新"}, {"link", "http://promo.invalid/"}}}};
    launch();
    ASSERT_TRUE(home->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(home->btn_badge() != nullptr, entry.badge);

    const auto before = defaults->objectForKey(HomeViewController::kWebAdClickTimeKey);
    // With a badge showing, a tap removes the badge and stores the current time. The comparison
    // with now cast through float shows the time is stored at float precision. Without a badge,
    // the stored time is left untouched.
    home->btn_event_toWebAd();
    const auto after = defaults->objectForKey(HomeViewController::kWebAdClickTimeKey);
    if (entry.badge) {
      EXPECT_FALSE(home->btn_badge()->superview());
      EXPECT_EQ(after.get<double>(), static_cast<double>(static_cast<float>(now)));
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(HomeViewControllerTest, WebAdButtonOpensTheEntrysLinkInTheWebPage) {
  // The web page is presented modally inside its own navigation controller, so the test looks it
  // up with presented rather than top.
  harness.segue("toWeb", UIStoryboardSegueKind::Modal, [] { return UINavigationController::create(WebViewController::create()); });
  context.switches.adWebPage = {{"index", {{"title", "新"}, {"link", "http://127.0.0.1:1/promo.html"}}}};
  launch();

  home->btn_event_toWebAd();
  harness.advance(UIViewController::kTransitionDuration);

  auto web = harness.presented<WebViewController>();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->urlStr(), "http://127.0.0.1:1/promo.html");
}

TEST_F(HomeViewControllerTest, NoIndexWebAdLeavesNoLeftButton) {
  // A web-ad switch with only a "detail" entry leaves no left button and no badge.
  context.switches.adWebPage = {{"detail", {{"title", "x"}, {"link", "http://promo.invalid/"}}}};
  launch();
  EXPECT_FALSE(home->navigationItem()->leftBarButtonItem());
  EXPECT_FALSE(home->btn_badge());
}

TEST_F(HomeViewControllerTest, NoticeShowsUnlessThatIdWasClosed) {
  struct Case {
    const char* name;
    std::shared_ptr<Notice> current;
    std::optional<uint64_t> storedId;
    bool shown;
  };
  // A stored closed notice suppresses only the same id. The bar opens to kNoticeHeight for no
  // stored id or a different id, and stays collapsed when there is no current notice.
  for (const Case& entry : {Case{"none stored", notice(5), std::nullopt, true}, Case{"other id", notice(5), 4, true},
                            Case{"same id", notice(5), 5, false}, Case{"no notice", nullptr, 4, false}}) {
    SCOPED_TRACE(entry.name);
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(HomeViewController::kNoticeReadKey);
    if (entry.storedId)
      defaults->setObject(notice(*entry.storedId)->toDictionary(), HomeViewController::kNoticeReadKey);
    context.switches.notice = entry.current;
    launch();
    EXPECT_EQ(home->noticeConstraint()->constant(), entry.shown ? HomeViewController::kNoticeHeight : 0);
    EXPECT_EQ(home->btn_close_notices()->isHidden(), !entry.shown);
    if (entry.shown) {
      EXPECT_EQ(home->lb_notices()->text(), "notice 5");
      EXPECT_EQ(home->lb_notices()->textColor(), UIColor::colorWithRed(1, 1, 1, 1));
    }
  }
}

TEST_F(HomeViewControllerTest, ClosedNoticeStaysClosedAfterRestart) {
  context.switches.notice = notice(9);
  launch();
  ASSERT_FALSE(home->btn_close_notices()->isHidden());
  // Closing collapses the bar to zero height and clears its text.
  ASSERT_TRUE(harness.driver().tap(*home->btn_close_notices()));
  EXPECT_EQ(home->noticeConstraint()->constant(), 0);
  EXPECT_EQ(home->lb_notices()->text(), "");

  // The closed state must still hold after the harness restarts and the screen launches again.
  harness.restart();
  launch();
  EXPECT_EQ(home->noticeConstraint()->constant(), 0);
  EXPECT_TRUE(home->btn_close_notices()->isHidden());
}

}  // namespace

TEST_F(HomeViewControllerTest, TheSearchBandOpensTheSearchWithTheKeyboardOnItsFirstAppearanceOnly) {
  harness.segue<SearchViewController>("toSearch");
  launch();
  ASSERT_TRUE(loaded(2, 2));
  // The search band takes no touches itself; tapping its placeholder text must still bring up the
  // search screen with the search bar focused.
  EXPECT_FALSE(home->bar_search()->isUserInteractionEnabled());
  ASSERT_FALSE(harness.touchScreen().tap("输入关键字，你懂的！"));
  harness.advance(UIViewController::kTransitionDuration);
  auto search = harness.top<SearchViewController>();
  ASSERT_TRUE(search);
  EXPECT_TRUE(search->bar_searchBar()->isFirstResponder());

  // Away to a title and back: the keyboard stays down. The title loads, so no failure alert stands
  // in front of the back button.
  server.setEnvelope("/detail.php", Value{{"id", "7"}, {"title", "T"}});
  search->bar_searchBar()->resignFirstResponder();
  search->performSegue("toDetail", std::string("7"));
  harness.advance(UIViewController::kTransitionDuration);
  harness.touchScreen().back();
  harness.advance(UIViewController::kTransitionDuration);
  ASSERT_EQ(harness.top(), search);
  // The keyboard opens only on the search screen's first appearance, so coming back leaves the bar
  // unfocused.
  EXPECT_FALSE(search->bar_searchBar()->isFirstResponder());
}
