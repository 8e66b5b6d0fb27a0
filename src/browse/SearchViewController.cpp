/*
 * Runs the search screen from the bar's delegate calls to two request clients and two tables. Each
 * key schedules a suggestion step that reads the bar when it runs. The step either shows the
 * history in the overlay or sends the text on comm_, and apiRequestDidSucceed fills the overlay
 * with the reply. A search sets isSearchClicked_, records the text, clears the results and sends
 * on a fresh searchComm_; its reply is appended to dataArray_ and drawn through TitleRows.
 * viewsetup must run before the banner slot is made and before any preset search, since it makes
 * the tables and constraints both use.
 */
#include "browse/SearchViewController.h"

#include "browse/CatalogEntry.h"
#include "browse/SearchHistory.h"
#include "browse/TitleRows.h"
#include "core/net/Communication.h"
#include "core/ui/CommonFunctionView.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/Utf8.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"

namespace {

constexpr const char* kPageName = "Search";
// The six-per-em space that some keyboards put between the syllables of a text being composed.
constexpr const char* kSixPerEmSpace = "\u2006";
// Height of the empty header that replaces the spinner header; it takes no visible room.
constexpr CGFloat kNoLoadingHeight = 0.01;

std::string withoutSixPerEmSpaces(std::string text) {
  const std::string space = kSixPerEmSpace;
  // After an erase the search resumes at the same index, where the next character now stands, so
  // runs of spaces go too: "a", two spaces, "b" becomes "ab".
  for (size_t at = text.find(space); at != std::string::npos; at = text.find(space, at)) text.erase(at, space.size());
  return text;
}

}  // namespace

std::shared_ptr<SearchViewController> SearchViewController::create() { return std::make_shared<SearchViewController>(); }

SearchViewController::SearchViewController() { setTitle("搜索"); }

// Each address is also the request key, and apiRequestDidSucceed tells suggestion replies from
// search replies by comparing the key with these.
std::string SearchViewController::suggestAddress() { return CatalogEntry::contentAddress(kSuggestScript); }

std::string SearchViewController::searchAddress() { return CatalogEntry::contentAddress(kSearchScript); }

void SearchViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(UIColor::whiteColor());
  isSearchClicked_ = false;
  const auto self = sharedFrom(this);

  bar_searchBar_ = UISearchBar::create();
  bar_searchBar_->setPlaceholder(kPlaceholder);
  bar_searchBar_->setShowsCancelButton(true);
  bar_searchBar_->setDelegate(self);
  navigationItem()->setTitleView(bar_searchBar_);
  // The button is found among the bar's subviews; when none is there, the cancel title and colour
  // stay as the bar draws them.
  if (const auto cancel = cancelButton()) {
    cancel->setTitle("取消", UIControlStateNormal);
    cancel->setTitleColor(UIColor::colorWithRed(68 / 255.0, 68 / 255.0, 68 / 255.0, 1), UIControlStateNormal);
  }

  dataArray_ = Value::array();
  comm_ = Communication::init(self);
  // viewsetup makes the two top constraints that the banner slot is given next; before it runs
  // both would be null.
  viewsetup();
  bannerSlot_ = std::make_shared<BannerSlot>(self, NSLayoutConstraints{tbConstraintTop_, searchViewConstraintTop_});
  bannerSlot_->loadBanner(kBannerPosition);

  // Only a text set through setSearchText before loading gets here. The overlay is hidden so the
  // history does not cover the coming results, and the delayed search runs only while the screen
  // lives.
  if (!searchText_ || searchText_->empty()) return;
  bar_searchBar_->becomeFirstResponder();
  setSearchControllerHidden(true);
  bar_searchBar_->setText(*searchText_);
  RunLoop::main().after(kPresetSearchDelay, weakBind(self, [](SearchViewController& screen) {
                          screen.searchBarSearchButtonClicked(*screen.bar_searchBar_);
                        }));
}

void SearchViewController::viewsetup() {
  const auto self = sharedFrom(this);
  dataTable_ = UIView_AutoLayoutView::newAutoLayoutView<UITableView>(CGRect{}, UITableViewStyle::Grouped);
  dataTable_->setDelegate(self);
  dataTable_->setDataSource(self);
  dataTable_->setBackgroundColor(UIColor::clearColor());
  dataTable_->setKeyboardDismissMode(UIScrollViewKeyboardDismissMode::OnDrag);
  CommonFunction::setExtraCellLineHidden(dataTable_);
  view()->addSubview(dataTable_);

  // The overlay's table is added after dataTable_, so it lies on top and covers the results while
  // it is shown.
  searchController_ = SearchDownViewController::create();
  searchControllerView_ = searchController_->tableView();
  searchControllerView_->setKeyboardDismissMode(UIScrollViewKeyboardDismissMode::OnDrag);
  searchControllerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  // Fills the overlay with the history and unhides it before the user has typed anything.
  showLocalSearchHistory();
  view()->addSubview(searchControllerView_);
  // The row is ignored; only the text is searched.
  searchController_->setOnCompletion(weakBind(self, [](SearchViewController& screen, const std::string& text, long) {
    screen.chooseSuggestion(text);
  }));

  tbConstraintTop_ = BannerSlot::hangContent(*this, dataTable_, false);
  searchViewConstraintTop_ = BannerSlot::hangContent(*this, searchControllerView_, false);
}

// The text must be in the bar first, because the search reads the bar; the overlay is hidden here
// at once instead of waiting for the results.
void SearchViewController::chooseSuggestion(const std::string& text) {
  bar_searchBar_->setText(text);
  searchBarSearchButtonClicked(*bar_searchBar_);
  setSearchControllerHidden(true);
}

std::shared_ptr<UIButton> SearchViewController::cancelButton() const {
  if (!bar_searchBar_ || bar_searchBar_->subviews().empty()) return nullptr;
  for (const auto& view : bar_searchBar_->subviews().front()->subviews()) {
    if (auto button = std::dynamic_pointer_cast<UIButton>(view)) return button;
  }
  return nullptr;
}

void SearchViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  logPageView(kPageName, true);
}

void SearchViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // An observer is added on every appearance; the flag lets viewWillDisappear remove it with the
  // token only when one was added.
  if (const auto cancel = cancelButton()) {
    cancelObserver_ = cancel->addEnabledObserver(sharedFrom(this), &SearchViewController::cancelEnabledChanged);
    isAddObserver_ = true;
  }
  // showKeyboard_ works once: it is cleared after the first appearance.
  if (showKeyboard_) bar_searchBar_->becomeFirstResponder();
  showKeyboard_ = false;
}

void SearchViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (!isAddObserver_) return;
  if (const auto cancel = cancelButton()) cancel->removeEnabledObserver(cancelObserver_);
  bar_searchBar_->resignFirstResponder();
  isAddObserver_ = false;
  logPageView(kPageName, false);
}

void SearchViewController::cancelEnabledChanged(UIControl& button) {
  // Only a change to disabled is undone; an enabled button is left alone.
  if (!button.isEnabled()) button.setEnabled(true);
}

void SearchViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  CatalogEntry::prepareDetail(segue, sender);
}

// Editing again lets suggestion replies into the overlay once more.
void SearchViewController::searchBarTextDidBeginEditing(UISearchBar& /*searchBar*/) { isSearchClicked_ = false; }

bool SearchViewController::shouldChangeTextInRange(UISearchBar& searchBar, NSRange range,
                                                   const std::string& replacementText) {
  // A deletion schedules nothing here: the step after the change asks for what is left.
  if (replacementText.empty()) return true;
  // Builds the text as it will stand after the change. The range counts UTF-16 units, so both ends
  // become byte offsets first: bar "ab", range {1,0}, "c" gives from = to = 1 and "acb".
  std::string candidate = searchBar.text();
  const size_t from = Utf8::byteOffsetOfUtf16(candidate, range.location);
  const size_t to = Utf8::byteOffsetOfUtf16(candidate, range.location + range.length);
  candidate.replace(from, to - from, replacementText);
  // A change that leaves only six-per-em spaces schedules no delayed step; textDidChange still
  // schedules its own step.
  if (!withoutSixPerEmSpaces(std::move(candidate)).empty()) scheduleSuggestions(kSuggestDelay, true);
  return true;
}

void SearchViewController::textDidChange(UISearchBar& /*searchBar*/, const std::string& /*searchText*/) {
  // Runs on the next pass with the raw text, spaces kept, which is how a deletion reaches
  // doSearch.
  scheduleSuggestions(0, false);
}

void SearchViewController::scheduleSuggestions(double delay, bool withoutSixPerEmSpace) {
  // The step reads the bar when it runs: the text may have changed, or gone, since the key.
  RunLoop::main().after(delay, weakBind(sharedFrom(this), [withoutSixPerEmSpace](SearchViewController& screen) {
                          const std::string text = screen.bar_searchBar_->text();
                          screen.doSearch(withoutSixPerEmSpace ? withoutSixPerEmSpaces(text) : text);
                        }));
}

void SearchViewController::doSearch(const std::optional<std::string>& text) {
  // After a search, steps do nothing until editing begins again.
  if (isSearchClicked_) return;
  const std::string query = text.value_or(bar_searchBar_->text());
  if (query.empty()) {
    // Suggestions still on their way are for a text that is gone.
    comm_->cancelRequest();
    showLocalSearchHistory();
    return;
  }
  // Any earlier suggestion request is dropped, so only the newest text's reply arrives on comm_.
  comm_->cancelRequest();
  comm_->startRequestGet(suggestAddress(), suggestAddress(), {{"q", query}});
}

// Used both at setup and whenever the bar is emptied.
void SearchViewController::showLocalSearchHistory() {
  const auto entries = SearchHistory::recent();
  searchController_->dataArray().assign(entries.begin(), entries.end());
  setSearchControllerHidden(false);
  searchControllerView_->reloadData();
}

void SearchViewController::setSearchControllerHidden(bool hidden) { searchControllerView_->setHidden(hidden); }

void SearchViewController::searchBarSearchButtonClicked(UISearchBar& searchBar) {
  const std::string text = searchBar.text();
  // Set even for an empty bar: suggestion steps then stop although nothing is searched.
  isSearchClicked_ = true;
  if (text.empty()) return;
  searchBar.resignFirstResponder();
  searchText_ = text;
  // Old results go before the spinner header is put in place, and tbEndLoading first swaps out any
  // spinner of an earlier search.
  dataArray_ = Value::array();
  dataTable_->reloadData();
  tbEndLoading();
  tbLoading();
  // The search runs all the same; only its entry in the history is missing.
  if (!SearchHistory::add(text)) showHud(kHistoryNotSaved, view());
  // A new client for each search: the reply of an earlier one is dropped with its client.
  searchComm_ = Communication::init(sharedFrom(this));
  searchComm_->startRequestGet(searchAddress(), searchAddress(), {{"q", text}});
}

void SearchViewController::searchBarCancelButtonClicked(UISearchBar& /*searchBar*/) {
  if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SearchViewController::tbLoading() {
  const CGFloat width = UIScreen::mainScreen().bounds().width();
  // The header spans the screen width, and the spinner is centred in it.
  auto header = UIView::create(CGRect{{0, 0}, {width, kLoadingHeight}});
  auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
  spinner->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  spinner->setCenter(header->center());
  spinner->startAnimating();
  header->addSubview(spinner);
  dataTable_->setTableHeaderView(header);
}

void SearchViewController::tbEndLoading() {
  const CGFloat width = UIScreen::mainScreen().bounds().width();
  dataTable_->setTableHeaderView(UIView::create(CGRect{{0, 0}, {width, kNoLoadingHeight}}));
}

void SearchViewController::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response,
                                                Communication& communication) {
  // A reply without a key cannot be matched to either request and is ignored.
  if (!response || !response->requestKey) return;
  if (*response->requestKey == searchAddress()) {
    // A reply from an older search's client no longer matches searchComm_ and is dropped.
    if (&communication != searchComm_.get()) return;
    tbEndLoading();
    // dataArray_ was emptied when the search began, so appending leaves only this search's
    // records.
    for (const auto& record : CatalogEntry::arrayOf(*response)) dataArray_.push_back(record);
    dataTable_->reloadData();
    setSearchControllerHidden(true);
  } else if (*response->requestKey == suggestAddress()) {
    // A search has been made since, whose results stay in front; or the bar has been emptied, and
    // the history shows.
    if (isSearchClicked_ || bar_searchBar_->text().empty()) return;
    auto& rows = searchController_->dataArray();
    rows.clear();
    // Only texts can be shown and searched.
    for (const auto& suggestion : CatalogEntry::arrayOf(*response)) {
      // For a reply ["abc", 5, ""], only "abc" becomes a row.
      if (suggestion.is_string() && !suggestion.get_ref<const std::string&>().empty()) {
        rows.push_back(suggestion.get<std::string>());
      }
    }
    searchControllerView_->reloadData();
    setSearchControllerHidden(false);
  }
}

void SearchViewController::apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/,
                                               Communication& communication) {
  // A failed suggestion request is only logged; the overlay keeps what it showed.
  NSLog("search request failed: %@", communication.urlStr());
  // The spinner is for the search on its way: once that has failed, nothing more comes.
  if (&communication == searchComm_.get()) tbEndLoading();
}

// The rows, their cells, height and selection are all left to TitleRows over dataArray_.
long SearchViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return TitleRows::count(dataArray_);
}

std::shared_ptr<UITableViewCell> SearchViewController::cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  return TitleRows::cell(tableView, dataArray_, indexPath);
}

std::optional<CGFloat> SearchViewController::heightForRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {
  return TitleRows::height();
}

void SearchViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  TitleRows::select(*this, tableView, dataArray_, indexPath);
}
