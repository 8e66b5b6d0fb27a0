/*
 * Tests the paged list screen against a fake backend. ListScript answers "/list.php" with a page
 * built from the request's order and offset, and each test can change that answer per (order,
 * offset) before or during a run. The fixture launches the screen with a title and an address. It
 * then drives the screen with end pulls, header refreshes and tab taps, and waits on the harness
 * main loop for rows or requests. asked() reads the requests back as "order@offset" strings, so a
 * test can check exactly which pages were fetched and in what order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "browse/DetailViewController.h"
#include "browse/ListViewController.h"
#include "core/ui/ListViewCell.h"
#include "platform/ui/RefreshHeaderView.h"
#include "support/ScreenHarness.h"

namespace {

// The list script of a channel: pages of titles named after their order and place, as long as the
// test says per offset (20 unless told), answered late or failed when the test says so.
class ListScript {
 public:
  // The defaults are a full page of 20 readable titles, status 200, sent at once. A test sets only
  // the fields it changes, as in {.count = 5}.
  struct Answer {
    size_t count = 20;
    double delaySeconds = 0;
    int status = 200;
    bool unreadable = false;
  };

  // The responder owns the answers with the script, so a request still being answered on a server
  // thread when the test ends finds them there.
  explicit ListScript(FakeBackend& server) : state_(std::make_shared<State>()) {
    // A missing order reads as "?" and a missing offset as "0". std::stoul throws on an offset
    // that is not a number.
    server.setResponder("/list.php", [&server, state = state_](const BackendServer::RecordedRequest& request) {
      const std::string order = request.queryValue("order").value_or("?");
      const size_t offset = std::stoul(request.queryValue("offset").value_or("0"));
      const Answer answer = state->answer(order, offset);
      Value page = Value::array();
      for (size_t index = 0; index < answer.count; ++index) {
        // Id and title both carry the order and the absolute position. For order "orders" at
        // offset 20, index 3 gives id "orders-23" and title "orders 23", so each row shows which
        // page and place it came from.
        page.push_back({{"id", order + "-" + std::to_string(offset + index)},
                        {"title", order + " " + std::to_string(offset + index)}});
      }
      auto reply = server.envelopeReply(page, answer.status);
      // Only the body is swapped, after the envelope is built, so the reply keeps its status while
      // its body can no longer be read as an envelope.
      if (answer.unreadable) reply.body = "not enciphered";
      reply.delaySeconds = answer.delaySeconds;
      return reply;
    });
  }

  // Server threads read the answers while a test may be writing them, so set takes the same mutex
  // as State::answer. Setting the same key again replaces the earlier answer.
  void set(const std::string& order, size_t offset, Answer answer) {
    std::lock_guard lock(state_->mutex);
    state_->answers[{order, offset}] = answer;
  }

 private:
  struct State {
    // Copies the answer out under the lock. A key that was never set gives the default Answer.
    Answer answer(const std::string& order, size_t offset) {
      std::lock_guard lock(mutex);
      const auto found = answers.find({order, offset});
      return found == answers.end() ? Answer{} : found->second;
    }
    std::mutex mutex;
    // The key holds both order and offset, so offset 0 in "rating" is answered apart from offset 0
    // in "orders".
    std::map<std::pair<std::string, size_t>, Answer> answers;
  };

  std::shared_ptr<State> state_;
};

class ListViewControllerTest : public ::testing::Test {
 protected:
  // The segue is registered before any screen is shown, so a tapped row can open a
  // DetailViewController.
  ListViewControllerTest() { harness.segue<DetailViewController>("toDetail"); }

  // Title and address are set before the screen is shown. No test starts the first request itself:
  // rows(20) right after launch relies on the screen asking for page one on its own.
  void launch(const std::string& address) {
    screen = ListViewController::create();
    screen->setShowTitle("电影");
    screen->setApiUrl(address);
    harness.show(screen);
    harness.layout();
  }
  void launch() { launch(server.url("/list.php")); }

  std::vector<std::string> asked() const {
    std::vector<std::string> offsets;
    for (const auto& request : server.requestsFor("/list.php")) {
      // A missing value becomes an empty string, so a request without query values reads as "@".
      offsets.push_back(request.queryValue("order").value_or("") + "@" + request.queryValue("offset").value_or(""));
    }
    return offsets;
  }
  bool askedFor(size_t count) {
    // Counts requests the server has recorded, not replies. This is true once at least count have
    // arrived, and false if harness.until gives up.
    return harness.until([&] { return server.requestsFor("/list.php").size() >= count; });
  }
  bool rows(size_t count) {
    // Waits for the exact row count, then lays out again so cells for the new rows exist before a
    // test reads or taps them.
    const bool done = harness.until([&] { return screen->dataArray().size() == count; });
    harness.layout();
    return done;
  }
  // Pulls the end of the list `distance` points past its content.
  void pullEnd(CGFloat distance) {
    const auto& table = screen->tb_list();
    // Going to the top first makes the second offset a real change, even if the table already
    // rests at that end. The largest resting offset is contentSize height minus bounds height, so
    // a distance of 11 puts the table 11 points past it.
    table->setContentOffset({0, 0});
    table->setContentOffset({0, table->contentSize().height - table->bounds().height() + distance});
  }

  ScreenHarness harness;
  FakeBackend& server = harness.server();
  // Members are built in declaration order, so server is bound to the harness before script
  // registers its responder on it.
  ListScript script{server};
  std::shared_ptr<ListViewController> screen;
};

TEST_F(ListViewControllerTest, PagesOf20And20And5Give45RowsAndThenPagingStops) {
  // Offset 40 answers 5 titles, so the pages are 20, 20 and 5. The short third page is what turns
  // paging off.
  script.set("orders", 40, {.count = 5});
  launch();
  ASSERT_TRUE(rows(20));
  EXPECT_EQ(screen->title(), "电影");
  EXPECT_EQ(screen->tb_list()->rectForRowAtIndexPath({0, 0}).size.height, ListViewCell::customHeightForCell());
  const auto request = server.requestsFor("/list.php").front();
  EXPECT_EQ(request.queryValue("limit"), "20");

  // 11 points is past the 10-point threshold checked in the next test. The load shows a 40-point
  // footer while it runs.
  pullEnd(11);
  EXPECT_TRUE(screen->tabLoadMore().isLoading());
  EXPECT_EQ(screen->tb_list()->tableFooterView()->frame().height(), 40);
  ASSERT_TRUE(rows(40));
  EXPECT_FALSE(screen->tabLoadMore().isLoading());
  auto old = screen->tb_list()->cellForRowAtIndexPath({0, 0});
  pullEnd(11);
  ASSERT_TRUE(rows(45));
  EXPECT_EQ(screen->tb_list()->numberOfRowsInSection(0), 45);
  EXPECT_EQ(screen->dataArray()[44]["title"], "orders 44");
  EXPECT_FALSE(screen->tabLoadMore().allowLoad());

  // Once paging is off, even a 200-point pull and a second of main loop send nothing, so exactly
  // three pages were asked for.
  pullEnd(200);
  harness.advance(1);
  EXPECT_EQ(asked(), (std::vector<std::string>{"orders@0", "orders@20", "orders@40"}));
  EXPECT_FALSE(screen->tabLoadMore().isLoading());
}

// Every case reuses one screen. After a pull that fires, a header refresh brings the list back to
// 20 rows, so the next case pulls the end of the same 20-row list.
TEST_F(ListViewControllerTest, TheEndMustBePulledMoreThan10PointsInSinglePrecision) {
  launch();
  ASSERT_TRUE(rows(20));
  struct Case {
    CGFloat pull;
    bool fires;
  };
  // 10.00001 is past 10 in double precision but not once the sums are single precision.
  for (const Case c : {Case{10, false}, Case{10.00001, false}, Case{10.5, true}, Case{11, true}}) {
    SCOPED_TRACE(c.pull);
    pullEnd(c.pull);
    EXPECT_EQ(screen->tabLoadMore().isLoading(), c.fires);
    if (c.fires) {
      ASSERT_TRUE(rows(40));
      screen->tb_list()->headerBeginRefreshing();
      ASSERT_TRUE(rows(20));
    }
  }
}

// A first page shorter than 20 ends paging at once: a 50-point pull leaves the single first
// request as the only one.
TEST_F(ListViewControllerTest, AFirstPageOf19NeverPages) {
  script.set("orders", 0, {.count = 19});
  launch();
  ASSERT_TRUE(rows(19));
  pullEnd(50);
  harness.advance(1);
  EXPECT_FALSE(screen->tabLoadMore().isLoading());
  EXPECT_EQ(asked().size(), 1u);
}

// Both a 500 status and an unreadable body must roll currentOffset back to 0 and keep paging
// allowed. The next pull then asks for offset 20 again, which is the +2 (failed try and retry).
// The closing refresh resets the list to 20 rows for the next case.
TEST_F(ListViewControllerTest, AFailedFurtherPageStepsBackAndTheNextPullAsksForItAgain) {
  launch();
  ASSERT_TRUE(rows(20));
  struct Case {
    const char* name;
    ListScript::Answer failure;
  };
  for (const Case& c : {Case{"failed", {.status = 500}}, Case{"unreadable", {.unreadable = true}}}) {
    SCOPED_TRACE(c.name);
    script.set("orders", 20, c.failure);
    const size_t before = asked().size();
    pullEnd(11);
    ASSERT_TRUE(harness.until([&] { return !screen->tabLoadMore().isLoading(); }));
    EXPECT_EQ(screen->currentOffset(), 0);
    EXPECT_TRUE(screen->tabLoadMore().allowLoad());
    EXPECT_EQ(screen->dataArray().size(), 20u);

    script.set("orders", 20, {});
    pullEnd(11);
    ASSERT_TRUE(rows(40));
    EXPECT_EQ(asked().size(), before + 2);
    EXPECT_EQ(asked().back(), "orders@20");
    screen->tb_list()->headerBeginRefreshing();
    ASSERT_TRUE(rows(20));
  }
}

TEST_F(ListViewControllerTest, AFailingFurtherPageIsAskedOncePerPull) {
  launch();
  ASSERT_TRUE(rows(20));
  script.set("orders", 20, {.status = 500});
  const auto& table = screen->tb_list();
  // The resting end is taken once, before any pull, so each later offset is measured from the end
  // of the 20-row list.
  const CGFloat end = table->contentSize().height - table->bounds().height();
  pullEnd(11);
  // The same pull goes on: each scroll event comes after the failure of the one before.
  for (CGFloat further = 12; further < 20; ++further) {
    ASSERT_TRUE(harness.until([&] { return !screen->tabLoadMore().isLoading(); }));
    table->setContentOffset({0, end + further});
  }
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_EQ(asked(), (std::vector<std::string>{"orders@0", "orders@20"}));

  // A new pull, starting from the top, is what asks for the failed page a second time.
  pullEnd(11);
  ASSERT_TRUE(askedFor(3));
  EXPECT_EQ(asked().back(), "orders@20");
}

TEST_F(ListViewControllerTest, NoFurtherPageIsAskedWhileTheFirstPageIsOnItsWay) {
  launch();
  ASSERT_TRUE(rows(20));
  // Both first pages are late by 0.2 s in both orders, so the pull during each refresh happens
  // while page one is on its way.
  script.set("orders", 0, {.delaySeconds = 0.2});
  script.set("rating", 0, {.delaySeconds = 0.2});
  struct Case {
    const char* name;
    std::function<void()> refresh;
    const char* order;
  };
  const std::vector<Case> cases = {
      {"pull", [&] { screen->tb_list()->headerBeginRefreshing(); }, "orders"},
      {"order", [&] { ASSERT_FALSE(harness.touchScreen().tap("按评分")); }, "rating"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->tb_list()->setContentOffset({0, 0});
    harness.layout();
    const size_t before = asked().size();
    c.refresh();
    // One pass of the main loop lets the refresh or the tap send its request before the end is
    // pulled.
    harness.advance(0);
    ASSERT_TRUE(askedFor(before + 1));
    // Pulling the end while page one is on its way must start no load. The request count
    // afterwards stays at before + 1.
    pullEnd(11);
    EXPECT_FALSE(screen->tabLoadMore().isLoading());
    ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
    ASSERT_TRUE(harness.until([&] { return !screen->tb_list()->isHeaderRefreshing(); }));
    EXPECT_EQ(asked().size(), before + 1);
    EXPECT_EQ(asked().back(), std::string(c.order) + "@0");
    ASSERT_EQ(screen->dataArray().size(), 20u);
    // All 20 rows must come from the new first page, with no rows left from the earlier list.
    for (size_t row = 0; row < 20; ++row) {
      EXPECT_EQ(screen->dataArray()[row]["title"], std::string(c.order) + " " + std::to_string(row));
    }
  }
}

// An unreadable refresh still ends the header refresh. It keeps the earlier 20 rows and leaves
// paging allowed.
TEST_F(ListViewControllerTest, AnUnreadableFirstPageKeepsTheRowsAndEndsTheRefresh) {
  launch();
  ASSERT_TRUE(rows(20));
  script.set("orders", 0, {.unreadable = true});
  screen->tb_list()->headerBeginRefreshing();
  ASSERT_TRUE(askedFor(2));
  ASSERT_TRUE(harness.until([&] { return !screen->tb_list()->isHeaderRefreshing(); }));
  EXPECT_EQ(screen->dataArray().size(), 20u);
  EXPECT_TRUE(screen->tabLoadMore().allowLoad());
}

// The offset-20 page is late by 0.2 s. The refresh sent while it is on its way ends the load, and
// the late page must not be added when it arrives: the list stays at 20 rows from offset 0.
TEST_F(ListViewControllerTest, ARefreshDropsTheLatePageOfTheLoadItEnds) {
  launch();
  ASSERT_TRUE(rows(20));
  script.set("orders", 20, {.delaySeconds = 0.2});
  pullEnd(11);
  ASSERT_TRUE(askedFor(2));
  screen->tb_list()->headerBeginRefreshing();
  ASSERT_TRUE(askedFor(3));
  EXPECT_FALSE(screen->tabLoadMore().isLoading()) << "the refresh ends the load";
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  ASSERT_TRUE(harness.until([&] { return !screen->tb_list()->isHeaderRefreshing(); }));
  EXPECT_EQ(screen->dataArray().size(), 20u);
  EXPECT_EQ(screen->dataArray()[0]["title"], "orders 0");
  EXPECT_EQ(screen->currentOffset(), 0);
}

// Request numbering for this test: 1 is orders@0, 2 is orders@20, 3 is rating@0 from the first
// tap, 4 is the late rating@0 refresh, and 5 is id@0 from the tab tapped while request 4 is on its
// way.
TEST_F(ListViewControllerTest, AnOrderTabRefreshesFromOffset0AndAChangeDuringARefreshStillFetchesIt) {
  launch();
  ASSERT_TRUE(rows(20));
  pullEnd(11);
  ASSERT_TRUE(rows(40));
  screen->tb_list()->setContentOffset({0, 0});

  // The tap begins the refresh at once; looked at later, a fast reply may have ended it already.
  ASSERT_FALSE(harness.touchScreen().tap("按评分"));
  EXPECT_TRUE(screen->tb_list()->isHeaderRefreshing());
  // The tab labelled "按评分" is expected to switch the order to "rating".
  EXPECT_EQ(screen->order(), "rating");
  ASSERT_TRUE(rows(20));
  EXPECT_EQ(asked().back(), "rating@0");
  EXPECT_EQ(screen->dataArray()[0]["title"], "rating 0");

  // A refresh on its way in the old order, then a change: the new order is what shows.
  script.set("rating", 0, {.delaySeconds = 0.2});
  screen->tb_list()->headerBeginRefreshing();
  ASSERT_TRUE(askedFor(4));
  ASSERT_FALSE(harness.touchScreen().tap("按更新"));
  ASSERT_TRUE(askedFor(5));
  EXPECT_EQ(asked().back(), "id@0");
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  ASSERT_TRUE(harness.until([&] { return !screen->tb_list()->isHeaderRefreshing(); }));
  // The late rating page arrives after the id page has been asked for, yet the rows end up showing
  // the id order.
  EXPECT_EQ(screen->dataArray()[0]["title"], "id 0");
}

TEST_F(ListViewControllerTest, AnOrderTabShowsTheRefreshOnScreenWhileItsPageIsOnItsWay) {
  // The rating page is late by 0.3 s so that the header stays refreshing long enough to be looked
  // at.
  script.set("rating", 0, {.delaySeconds = 0.3});
  launch();
  ASSERT_TRUE(rows(20));
  const auto& table = screen->tb_list();
  const auto& header = table->refreshHeader();
  const auto onScreen = [](const UIView& view) { return view.convertRectToView(view.bounds(), nullptr); };
  // The spinner counts as shown when the header's on-screen rect lies wholly inside the table's
  // on-screen rect.
  const auto shown = [&] { return onScreen(*table).intersection(onScreen(*header)) == onScreen(*header); };
  EXPECT_FALSE(shown());

  // Looked at before the main loop runs again, so that no reply can have ended the refresh.
  ASSERT_FALSE(harness.touchScreen().tap("按评分"));
  EXPECT_TRUE(table->isHeaderRefreshing());
  EXPECT_TRUE(shown()) << "the spinner is seen while the page is on its way";
  EXPECT_EQ(header->dumpDescription(), "[refreshing]");

  ASSERT_TRUE(harness.until([&] { return !table->isHeaderRefreshing(); }));
  harness.advance(1);
  EXPECT_EQ(screen->dataArray()[0]["title"], "rating 0");
  // After the refresh ends and a second passes, the header is out of view again and the table
  // rests at offset 0.
  EXPECT_FALSE(shown());
  EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(ListViewControllerTest, AnAddressWithAQueryGetsTheParametersAfterItAndATapOpensTheTitle) {
  // The address already has a query, so the screen's parameters must follow it after "&", not
  // after a second "?".
  launch(server.url("/list.php?cid=7"));
  ASSERT_TRUE(rows(20));
  const auto request = server.requestsFor("/list.php").front();
  EXPECT_TRUE(request.target.starts_with("/list.php?cid=7&")) << request.target;
  EXPECT_EQ(request.queryValue("cid"), "7");
  EXPECT_EQ(request.queryValue("order"), "orders");
  EXPECT_EQ(request.queryValue("offset"), "0");

  // The row titled "orders 1" carries the id "orders-1", which the detail screen receives as its
  // vid.
  ASSERT_FALSE(harness.touchScreen().tap("orders 1"));
  harness.advance(UIViewController::kTransitionDuration);
  auto detail = harness.top<DetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->vid(), "orders-1");
}

// This screen never gets an address or a title. A header refresh must still end after one pass,
// and no request may be sent.
TEST_F(ListViewControllerTest, AChannelWithoutAnAddressAsksNothingAndEndsItsRefresh) {
  screen = ListViewController::create();
  harness.show(screen);
  screen->tb_list()->headerBeginRefreshing();
  harness.advance(0);
  EXPECT_FALSE(screen->tb_list()->isHeaderRefreshing());
  EXPECT_TRUE(server.requestsFor("/list.php").empty());
  EXPECT_EQ(screen->title(), "");
}

}  // namespace
