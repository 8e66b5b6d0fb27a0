/*
 * Tests the search screen's suggestions, searches and history. SearchScripts answers "/ac.php"
 * with two suggestions and "/search.php" with one title, both built from the query, and delays
 * both for one chosen text. The fixture launches the screen and waits for the banner request that
 * comes before anything else. asked() turns requests into "ac q" and "search q" strings, while
 * overlay() and historyFile() give the suggestion rows and the stored history as text lists. The
 * timing test steps the harness clock in exact milliseconds, so it can check which suggestion
 * steps fire, and with what text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "browse/DetailViewController.h"
#include "browse/SearchHistory.h"
#include "browse/SearchViewController.h"
#include "core/store/PListHandle.h"
#include "platform/ui/UIButton.h"
#include "support/FullDisk.h"
#include "support/HangGuard.h"
#include "support/ScreenHarness.h"
#include "support/Toasts.h"
#include "support/TempHome.h"

namespace {

using Texts = std::vector<std::string>;

// Suggestions are the text with 1 and 2 after it; a search finds one title named after the text,
// late when the test says so.
class SearchScripts {
 public:
  // The responders share the late text with the script, so a request still being answered on a
  // server thread when the test ends finds it there.
  explicit SearchScripts(FakeBackend& server) : lateText_(std::make_shared<LateText>()) {
    server.setResponder("/ac.php", [&server, late = lateText_](const BackendServer::RecordedRequest& request) {
      const std::string q = request.queryValue("q").value_or("");
      // For q "ab" the suggestions are "ab1" and "ab2". Only the chosen late text waits 0.3 s.
      auto reply = server.envelopeReply(Value::array({q + "1", q + "2"}));
      if (late->is(q)) reply.delaySeconds = 0.3;
      return reply;
    });
    server.setResponder("/search.php", [&server, late = lateText_](const BackendServer::RecordedRequest& request) {
      const std::string q = request.queryValue("q").value_or("");
      // A search finds one title: id "id-" + q and title q + " found". Later tests tap that title
      // to open its detail screen.
      auto reply = server.envelopeReply(Value::array({{{"id", "id-" + q}, {"title", q + " found"}}}));
      if (late->is(q)) reply.delaySeconds = 0.3;
      return reply;
    });
  }

  // The text whose suggestions and search are answered late.
  void setLateText(std::string text) {
    std::lock_guard lock(lateText_->mutex);
    lateText_->text = std::move(text);
  }

 private:
  struct LateText {
    bool is(const std::string& q) {
      std::lock_guard lock(mutex);
      // A text that has never been set matches no query, so by default no reply is late.
      return !text.empty() && q == text;
    }
    std::mutex mutex;
    std::string text;
  };

  std::shared_ptr<LateText> lateText_;
};

class SearchViewControllerTest : public ::testing::Test {
 protected:
  SearchViewControllerTest() { harness.segue<DetailViewController>("toDetail"); }

  void launch(bool showKeyboard, const std::string& searchText = {}) {
    screen = SearchViewController::create();
    screen->setShowKeyboard(showKeyboard);
    // An empty searchText is not passed on, so the screen starts without a preset search.
    if (!searchText.empty()) screen->setSearchText(searchText);
    harness.show(screen);
    // The banner slot asks for its placement first; the counts below add that request.
    ASSERT_TRUE(server.waitForRequests(kBannerRequests, kHangGuard));
  }

  static constexpr size_t kBannerRequests = 1;

  // "ac <q>" or "search <q>" for each request the server got, in order.
  Texts asked() const {
    Texts requests;
    for (const auto& request : server.requests()) {
      // Requests to any other path, such as the banner's, are left out.
      const std::string script = request.path == "/ac.php" ? "ac" : request.path == "/search.php" ? "search" : "";
      if (!script.empty()) requests.push_back(script + " " + request.queryValue("q").value_or(""));
    }
    return requests;
  }
  // The same, once for each run of equal requests: steps of one pass that ask for the same text
  // cancel each other, and how many of them reach the server first varies.
  Texts askedOnce() const {
    Texts requests = asked();
    // std::unique only drops neighbours that are equal. "ac later", "ac later", "search x" becomes
    // "ac later", "search x", but equal requests that are not next to each other both stay.
    requests.erase(std::unique(requests.begin(), requests.end()), requests.end());
    return requests;
  }
  Texts overlay() const { return screen->searchController()->dataArray(); }
  static Texts historyFile() {
    Texts texts;
    for (const auto& entry : PListHandle::getAllValues(kSearchHistoryPlist, -1).value_or(Value::array())) {
      // History entries are read as strings, in file order, newest first.
      texts.push_back(entry.get<std::string>());
    }
    return texts;
  }
  // Opens the screen and types the text, whose suggestions are answered late; they have been
  // asked for when this returns.
  void typeWithLateSuggestions(const std::string& text) {
    // The late text is set before launch, so the very first suggestion request for it is already
    // late.
    scripts.setLateText(text);
    launch(true);
    harness.touchScreen().type(text);
    harness.advance(0);
    // Waiting for the one suggestion request on top of the banner makes "asked for when this
    // returns" hold.
    ASSERT_TRUE(server.waitForRequests(1 + kBannerRequests, kHangGuard));
  }
  bool results(size_t count) {
    return harness.until([&] { return screen->dataArray().size() == count; });
  }

  ScreenHarness harness;
  FakeBackend& server = harness.server();
  SearchScripts scripts{server};
  std::shared_ptr<SearchViewController> screen;
};

TEST_F(SearchViewControllerTest, TypingAsksForSuggestionsOnTheNextPassAndAfter300msUntilASearch) {
  EXPECT_TRUE(SearchHistory::add("older"));
  launch(true);
  ASSERT_TRUE(screen->bar_searchBar()->isFirstResponder()) << "opened from home, the keyboard is up";
  EXPECT_EQ(overlay(), Texts{"older"});
  auto touch = harness.touchScreen();

  // Times in milliseconds, so that the steps between them add up exactly. Each step cancels the
  // request before it, so no two steps share a time: each request is seen by the server first.
  struct Event {
    int at;
    std::function<void()> act;
  };
  // U+2006 is typed as a separate key so the test can check how each kind of step treats it.
  const std::string sixPerEm = "\u2006";
  const std::vector<Event> events = {
      {0, [&] { touch.type("a"); }},
      {100, [&] { touch.type("b"); }},
      // Both steps read the bar when they run; the 0.3 s one without U+2006.
      {1000, [&] { touch.type(sixPerEm); }},
      {1050, [&] { touch.type("c"); }},
      // Deleting everything asks nothing: the empty bar shows the history.
      {2000,
       [&] {
         for (int key = 0; key < 4; ++key) touch.deleteBackward();
       }},
      // A search turns the suggestion steps of its own keys off.
      {3000,
       [&] {
         touch.type("x y");
         touch.pressReturn();
       }},
  };
  struct Request {
    int at;
    std::string request;
  };
  const std::vector<Request> expected = {
      {0, "ac a"},
      {100, "ac ab"},
      {300, "ac ab"},
      {400, "ac ab"},
      {1000, "ac ab" + sixPerEm},
      {1050, "ac ab" + sixPerEm + "c"},
      {1300, "ac abc"},
      {1350, "ac abc"},
      {3000, "search x y"},
  };

  int now = 0;
  // Advances by the difference, not to an absolute time. Going from 1000 to 1050 advances 0.05 s.
  const auto advanceTo = [&](int at) {
    harness.advance((at - now) / 1000.0);
    now = at;
  };
  size_t next = 0;
  for (size_t index = 0; index < expected.size(); ++index) {
    // Every event at or before the next expected time runs, at its own time, before the clock
    // reaches that request's time.
    for (; next < events.size() && events[next].at <= expected[index].at; ++next) {
      advanceTo(events[next].at);
      events[next].act();
    }
    advanceTo(expected[index].at);
    // The requests are counted one at a time, so a missing one is named by its text.
    ASSERT_TRUE(server.waitForRequests(index + 1 + kBannerRequests, kHangGuard)) << "no request " << expected[index].request;
  }
  advanceTo(4000);
  ASSERT_TRUE(results(1));
  Texts want;
  for (const auto& request : expected) want.push_back(request.request);
  EXPECT_EQ(asked(), want);
  EXPECT_TRUE(screen->searchControllerView()->isHidden()) << "the results are in front";
  EXPECT_EQ(historyFile(), (Texts{"x y", "older"}));
  // The space in "x y" must reach the server encoded as %20.
  EXPECT_NE(server.requestsFor("/search.php").back().target.find("q=x%20y"), std::string::npos);
}

TEST_F(SearchViewControllerTest, TheEmptyBarShowsTheHistoryAgainAfterSuggestions) {
  EXPECT_TRUE(SearchHistory::add("older"));
  launch(true);
  auto touch = harness.touchScreen();
  touch.type("q");
  harness.advance(0);
  // The overlay first shows the two suggestions for "q". Deleting that one key must bring the
  // history back and keep the overlay visible.
  ASSERT_TRUE(harness.until([&] { return overlay() == Texts{"q1", "q2"}; }));
  touch.deleteBackward();
  harness.advance(0);
  EXPECT_EQ(overlay(), Texts{"older"});
  EXPECT_FALSE(screen->searchControllerView()->isHidden());
}

TEST_F(SearchViewControllerTest, ATextDeletedBeforeItsStepsRanLeavesTheHistoryShowing) {
  EXPECT_TRUE(SearchHistory::add("older"));
  // The next-pass step's suggestions for the text are still on their way when it is deleted.
  typeWithLateSuggestions("青");
  // At 0.1 s the next-pass request for "青" is still waiting on its 0.3 s reply when the key is
  // deleted.
  harness.advance(0.1);
  harness.touchScreen().deleteBackward();
  harness.advance(0);
  EXPECT_EQ(overlay(), Texts{"older"});
  // The 0.3 s step of the key finds the bar empty.
  harness.advance(SearchViewController::kSuggestDelay);
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  // Only one request exists: the 300 ms step found the bar empty and sent nothing. The late reply,
  // when it arrives, still does not replace the history.
  EXPECT_EQ(asked(), Texts{"ac 青"});
  EXPECT_EQ(screen->bar_searchBar()->text(), "");
  EXPECT_EQ(overlay(), Texts{"older"});
  EXPECT_FALSE(screen->searchControllerView()->isHidden());
}

TEST_F(SearchViewControllerTest, OnlySuggestionsThatAreTextsAreOfferedAndChosen) {
  server.setResponder("/ac.php", [this](const BackendServer::RecordedRequest&) {
    // Of these six elements only "青蛇" must be offered: null, the object, the empty string, the
    // number and the nested array are all dropped.
    return server.envelopeReply(Value::array({nullptr, {{"title", "x"}}, "", 7, "青蛇", Value::array({"y"})}));
  });
  launch(true);
  harness.touchScreen().type("青");
  harness.advance(0);
  ASSERT_TRUE(harness.until([&] { return !overlay().empty(); }));
  EXPECT_EQ(overlay(), Texts{"青蛇"});
  harness.layout();
  ASSERT_FALSE(harness.touchScreen().tap("青蛇"));
  // Choosing the suggestion searches it, which stores it in the history.
  EXPECT_EQ(historyFile(), Texts{"青蛇"});
}

TEST_F(SearchViewControllerTest, AHistoryTextSearchesHalfASecondAfterLoadWithTheOverlayHidden) {
  EXPECT_TRUE(SearchHistory::add("abc"));
  EXPECT_TRUE(SearchHistory::add("newer"));
  launch(false, "abc");
  EXPECT_EQ(screen->bar_searchBar()->text(), "abc");
  EXPECT_TRUE(screen->searchControllerView()->isHidden());
  // The preset search must not run at 0.49 s and must run at 0.5 s after load.
  harness.advance(0.49);
  EXPECT_TRUE(asked().empty());
  harness.advance(0.01);
  ASSERT_TRUE(results(1));
  EXPECT_EQ(asked(), Texts{"search abc"});
  // "abc" was already in the history. It moves to the front, so the file holds it only once.
  EXPECT_EQ(historyFile(), (Texts{"abc", "newer"})) << "moved to the front, once";
  EXPECT_TRUE(screen->searchControllerView()->isHidden());
}

TEST_F(SearchViewControllerTest, ANewerSearchDropsTheLateReplyOfTheOneBefore) {
  scripts.setLateText("slow");
  launch(true);
  auto touch = harness.touchScreen();
  touch.type("slow");
  touch.pressReturn();
  ASSERT_TRUE(server.waitForRequests(1 + kBannerRequests, kHangGuard));
  // The bar shows "slow", so tapping that text starts editing again while the slow search is still
  // on its way.
  ASSERT_FALSE(touch.tap("slow")) << "a tap on the bar begins editing again";
  for (int key = 0; key < 4; ++key) touch.deleteBackward();
  touch.type("fast");
  touch.pressReturn();
  ASSERT_TRUE(results(1));
  EXPECT_EQ(screen->dataArray()[0]["title"], "fast found");
  // The slow exchange has ended too: had its reply not been dropped, it would show now.
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_EQ(screen->dataArray().size(), 1u);
  EXPECT_EQ(screen->dataArray()[0]["title"], "fast found");
}

TEST_F(SearchViewControllerTest, AFailedSearchTakesItsSpinnerAway) {
  const auto spinning = [&] {
    const auto header = screen->dataTable()->tableHeaderView();
    // The spinner is detected as a table header whose height is kLoadingHeight.
    return header && header->frame().height() == SearchViewController::kLoadingHeight;
  };
  const struct {
    const char* name;
    BackendServer::Reply reply;
  } cases[] = {
      {"an envelope that is no success", server.envelopeReply(Value::array(), 500)},
      {"an empty reply", [] {
         BackendServer::Reply reply;
         reply.status = 503;
         return reply;
       }()},
  };
  for (const auto& [name, reply] : cases) {
    // The reply is copied into the responder, so it does not depend on the loop variable. Each
    // case launches a new screen.
    server.setResponder("/search.php", [reply = reply](const BackendServer::RecordedRequest&) { return reply; });
    launch(true);
    auto touch = harness.touchScreen();
    touch.type("gone");
    touch.pressReturn();
    // The spinner must be up straight after return and gone once the failure arrives, with no
    // results.
    EXPECT_TRUE(spinning()) << name;
    ASSERT_TRUE(harness.until([&] { return !spinning(); })) << name;
    EXPECT_TRUE(screen->dataArray().empty()) << name;
  }
}

TEST_F(SearchViewControllerTest, ASuggestionStepNeitherCancelsASearchNorShowsOverItsResults) {
  scripts.setLateText("late");
  launch(true);
  auto touch = harness.touchScreen();
  touch.type("late");
  touch.pressReturn();
  // A suggestion step asked for before the search runs after it and does nothing.
  harness.advance(0.3);
  ASSERT_TRUE(results(1));
  EXPECT_EQ(asked(), Texts{"search late"});
  EXPECT_TRUE(screen->searchControllerView()->isHidden());
}

TEST_F(SearchViewControllerTest, ASuggestionStepDuringASearchLeavesItRunning) {
  scripts.setLateText("late");
  launch(true);
  auto touch = harness.touchScreen();
  touch.type("late");
  touch.pressReturn();
  ASSERT_TRUE(server.waitForRequests(1 + kBannerRequests, kHangGuard));
  // Once editing resumes, typing "r" asks for suggestions for "later" while the slow search is
  // still on its way.
  ASSERT_FALSE(touch.tap("late")) << "editing again lets suggestion steps run";
  touch.type("r");
  harness.advance(0);
  ASSERT_TRUE(server.waitForRequests(2 + kBannerRequests, kHangGuard));
  ASSERT_TRUE(results(1)) << "the search was not cancelled";
  // askedOnce collapses the repeated "ac later" requests of the next-pass and 300 ms steps.
  EXPECT_EQ(askedOnce(), (Texts{"search late", "ac later"}));
}

TEST_F(SearchViewControllerTest, ALateSuggestionReplyAfterASearchLeavesTheResultsInFront) {
  typeWithLateSuggestions("sea");
  harness.touchScreen().pressReturn();
  ASSERT_TRUE(results(1));
  // The late suggestion exchange has ended: run on the main loop, or cancelled.
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_EQ(askedOnce(), (Texts{"ac sea", "search sea"}));
  EXPECT_TRUE(screen->searchControllerView()->isHidden());
  // The late suggestion reply must neither bring the overlay back nor fill it.
  EXPECT_TRUE(overlay().empty());
}

TEST_F(SearchViewControllerTest, ReservedCharactersReachTheServerAsTyped) {
  launch(true);
  auto touch = harness.touchScreen();
  const Texts texts = {"C++", "a&b", "x#y", "电影 2"};
  for (const auto& text : texts) {
    // An empty bar is found by its placeholder text, a filled one by its text. Either tap starts
    // editing again.
    ASSERT_FALSE(touch.tap(screen->bar_searchBar()->text().empty() ? SearchViewController::kPlaceholder
                                                                   : screen->bar_searchBar()->text()));
    while (!screen->bar_searchBar()->text().empty()) touch.deleteBackward();
    touch.type(text);
    touch.pressReturn();
    // Each text must arrive as the q value, unchanged, including "&", "#", "+" and the space.
    ASSERT_TRUE(harness.until([&] { return asked().size() > 0 && asked().back() == "search " + text; })) << text;
  }
}

TEST_F(SearchViewControllerTest, ASearchTheHistoryCannotKeepStillRunsAndSaysSo) {
  launch(true);
  auto touch = harness.touchScreen();
  touch.type("x");
  {
    // Only the return falls inside the full disk's scope. The search is still sent, and the
    // history stays empty with a toast saying it was not saved.
    const FullDisk full;
    touch.pressReturn();
  }
  ASSERT_TRUE(harness.until([&] { return !asked().empty() && asked().back() == "search x"; }));
  EXPECT_EQ(shownToasts(*screen->view()), Texts{SearchViewController::kHistoryNotSaved});
  EXPECT_TRUE(historyFile().empty());
}

TEST_F(SearchViewControllerTest, TheOverlayListsThirtyOfTheHistoryAndAChosenRowSearchesIt) {
  for (int entry = 0; entry < 35; ++entry) EXPECT_TRUE(SearchHistory::add("entry " + std::to_string(entry)));
  launch(false);
  // The overlay shows the 30 newest of the 35 entries, newest first.
  ASSERT_EQ(overlay().size(), 30u);
  EXPECT_EQ(overlay().front(), "entry 34");
  harness.layout();
  ASSERT_FALSE(harness.touchScreen().tap("entry 30"));
  ASSERT_TRUE(results(1));
  EXPECT_EQ(asked(), Texts{"search entry 30"});
  EXPECT_EQ(screen->bar_searchBar()->text(), "entry 30");
  EXPECT_TRUE(screen->searchControllerView()->isHidden());
  const Texts file = historyFile();
  EXPECT_EQ(file.size(), 35u);
  EXPECT_EQ(file.front(), "entry 30");
  // Searching a history text moves it to the front. The file stays at 35 entries with exactly one
  // "entry 30".
  EXPECT_EQ(std::count(file.begin(), file.end(), "entry 30"), 1);

  ASSERT_FALSE(harness.touchScreen().tap("entry 30 found"));
  harness.advance(UIViewController::kTransitionDuration);
  auto detail = harness.top<DetailViewController>();
  ASSERT_TRUE(detail);
  // The result "entry 30 found" carries the id "id-entry 30", which the detail screen receives as
  // its vid.
  EXPECT_EQ(detail->vid(), "id-entry 30");
}

TEST_F(SearchViewControllerTest, TheCancelButtonStaysUsableAndLeavesTheScreen) {
  auto root = UIViewController::create();
  harness.show(root);
  screen = SearchViewController::create();
  screen->setShowKeyboard(true);
  // The screen is pushed over a root controller, so a working cancel must bring the root back to
  // the top.
  harness.navigation()->pushViewController(screen, false);
  harness.advance(0);
  ASSERT_TRUE(screen->bar_searchBar()->isFirstResponder());
  const auto& cancel = screen->bar_searchBar()->cancelButton();
  EXPECT_EQ(cancel->currentTitle(), "取消");

  screen->bar_searchBar()->resignFirstResponder();
  // Cancel must stay enabled after the bar gives up the keyboard.
  EXPECT_TRUE(cancel->isEnabled());
  ASSERT_FALSE(harness.touchScreen().tap("取消"));
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_EQ(harness.top(), root);
}

TEST(SearchHistoryFile, KeepsTheNewest500OnceEach) {
  // TempHome gives the test a fresh home for the history file, separate from the fixtures above.
  TempHome home;
  for (int entry = 0; entry < 505; ++entry) EXPECT_TRUE(SearchHistory::add("entry " + std::to_string(entry)));
  // After 505 adds, the file keeps entries 5 to 504, newest first. Adding "entry 300" again moves
  // it to the front without dropping anything, so the order is 300, then 504 down to 301, then 299
  // down to 5: 500 in all.
  EXPECT_TRUE(SearchHistory::add("entry 300"));
  const auto file = PListHandle::getAllValues(kSearchHistoryPlist, -1).value_or(Value::array());
  ASSERT_EQ(file.size(), SearchHistory::kMaxEntries);
  EXPECT_EQ(file[0], "entry 300");
  EXPECT_EQ(file[1], "entry 504");
  EXPECT_EQ(file[499], "entry 5");
  EXPECT_EQ(SearchHistory::recent().size(), SearchHistory::kShownEntries);
}

}  // namespace
