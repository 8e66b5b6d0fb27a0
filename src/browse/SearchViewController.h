#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "browse/BannerSlot.h"
#include "browse/SearchDownViewController.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/BaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"

class Communication;
class UIButton;
class UIControl;

// The search screen: a search bar in the navigation bar, the titles found below, and an overlay
// that offers suggestions while the user types and the recent searches while the bar is empty.
//
// Typing asks for suggestions on the next pass and again 0.3 s after each key, each time for the
// bar's text as it stands then; an empty bar shows the history instead and drops the suggestions
// still on their way, and only suggestions that are texts are offered. A search (the search
// key, a chosen overlay row, or a text handed in before the view loads, 0.5 s after it does)
// records the text in the history and asks for titles. Suggestions go on their own client, whose
// last request each new suggestion step cancels, and are ignored once a search has been made until
// editing begins again. Each search has a client of its own: a newer search drops an older one's
// reply, and no suggestion step cancels a search.
class SearchViewController : public BaseViewController,
                             public RequestDelegate,
                             public UISearchBarDelegate,
                             public UITableViewDataSource,
                             public UITableViewDelegate {
 public:
  // The "banner" placement of this screen.
  static constexpr uint64_t kBannerPosition = 3;
  static constexpr const char* kSuggestScript = "ac.php";
  static constexpr const char* kSearchScript = "search.php";
  static constexpr const char* kPlaceholder = "输入关键字,你懂的!";
  static constexpr const char* kHistoryNotSaved = "搜索记录保存失败";
  static constexpr double kSuggestDelay = 0.3;
  static constexpr double kPresetSearchDelay = 0.5;
  static constexpr CGFloat kLoadingHeight = 40;

  static std::shared_ptr<SearchViewController> create();
  SearchViewController();

  // Before the view loads.
  bool showKeyboard() const { return showKeyboard_; }
  void setShowKeyboard(bool show) { showKeyboard_ = show; }
  const std::optional<std::string>& searchText() const { return searchText_; }
  void setSearchText(std::optional<std::string> text) { searchText_ = std::move(text); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  // The suggestion step: the text, or the bar's when none is given.
  void doSearch(const std::optional<std::string>& text);
  void showLocalSearchHistory();
  void tbLoading();
  void tbEndLoading();
  void setSearchControllerHidden(bool hidden);
  static std::string suggestAddress();
  static std::string searchAddress();

  const std::shared_ptr<UISearchBar>& bar_searchBar() const { return bar_searchBar_; }
  const std::shared_ptr<UITableView>& dataTable() const { return dataTable_; }
  const Value& dataArray() const { return dataArray_; }
  const std::shared_ptr<SearchDownViewController>& searchController() const { return searchController_; }
  const std::shared_ptr<UITableView>& searchControllerView() const { return searchControllerView_; }
  bool isSearchClicked() const { return isSearchClicked_; }
  BannerSlot& bannerSlot() { return *bannerSlot_; }

  void searchBarTextDidBeginEditing(UISearchBar& searchBar) override;
  bool shouldChangeTextInRange(UISearchBar& searchBar, NSRange range, const std::string& replacementText) override;
  void textDidChange(UISearchBar& searchBar, const std::string& searchText) override;
  void searchBarSearchButtonClicked(UISearchBar& searchBar) override;
  void searchBarCancelButtonClicked(UISearchBar& searchBar) override;

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

 private:
  void viewsetup();
  // The first button inside the bar's first subview.
  std::shared_ptr<UIButton> cancelButton() const;
  // Keeps the cancel button usable after the bar loses the keyboard.
  void cancelEnabledChanged(UIControl& button);
  // The suggestion step for the bar's text as it stands then, U+2006 taken out when asked.
  void scheduleSuggestions(double delay, bool withoutSixPerEmSpace);
  void chooseSuggestion(const std::string& text);

  bool showKeyboard_ = false;
  std::optional<std::string> searchText_;
  std::shared_ptr<UISearchBar> bar_searchBar_;
  std::shared_ptr<UITableView> dataTable_;
  Value dataArray_ = Value::array();
  std::shared_ptr<SearchDownViewController> searchController_;
  std::shared_ptr<UITableView> searchControllerView_;
  bool isSearchClicked_ = false;
  bool isAddObserver_ = false;
  uint64_t cancelObserver_ = 0;
  std::shared_ptr<Communication> comm_;
  std::shared_ptr<Communication> searchComm_;
  std::shared_ptr<NSLayoutConstraint> tbConstraintTop_;
  std::shared_ptr<NSLayoutConstraint> searchViewConstraintTop_;
  std::shared_ptr<BannerSlot> bannerSlot_;
};
