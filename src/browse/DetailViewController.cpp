/*
 * Runs the title detail screen. It stacks its rows inside a vertical pager, asks TitleDetailState
 * to load, and reacts to the state's observer callbacks by filling rows, reloading the grid and
 * relaying out. Source buttons, range tabs and favourite taps call selectSite, selectRange and
 * toggleFavorite. The grid reloads and button images change in the matching callbacks. Every
 * height change goes through layoutContent, which restacks all rows from the pager's top. tearDown
 * stops the ads, the mask and the state when the screen is popped or destroyed.
 */
#include "browse/DetailViewController.h"

#include <algorithm>

#include "browse/DetailAdPlacements.h"
#include "browse/DetailEpisodeGrid.h"
#include "browse/DetailInfoView.h"
#include "browse/DetailIntroViewController.h"
#include "browse/DetailMethodBar.h"
#include "browse/DetailNativeAdRow.h"
#include "browse/DetailRangeTabs.h"
#include "browse/DetailSourceBar.h"
#include "browse/DetailUpdateBanner.h"
#include "browse/DetailWebAdBar.h"
#include "browse/EpisodeDecision.h"
#include "browse/WebViewController.h"
#include "core/context/AppContext.h"
#include "core/ui/ColorBytes.h"
#include "core/ui/CommonFunctionView.h"
#include "core/ui/CustomUIActivity.h"
#include "core/ui/PlayerInput.h"
#include "core/ui/ShareManager.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/FixedWidthSegmentedControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UIStoryboardSegue.h"

namespace {

using ColorBytes::rgb;

constexpr const char* kPageName = "Detail";
constexpr CGFloat kSpace = 8;  // the standard gap between stacked rows

// A missing or non-string entry gives empty text instead of failing.
std::string textAt(const Value& entry, const char* key) {
  const Value& value = valueForKey(entry, key);
  return value.is_string() ? value.get<std::string>() : "";
}

}  // namespace

std::shared_ptr<DetailViewController> DetailViewController::create() {
  return std::make_shared<DetailViewController>();
}

DetailViewController::DetailViewController() : state_(TitleDetailState::create()) { setTitle("详情"); }

// Destruction also tears down, which covers a screen freed without a pop. A second call skips the
// ads and mask because tearDown resets them after stopping them.
DetailViewController::~DetailViewController() { tearDown(); }

void DetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  navigationItem()->setTitle("");
  setupBarButtons();
  // The observer is set before loadData below, so no callback from the load is missed.
  state_->setObserver(std::static_pointer_cast<TitleDetailObserver>(sharedFrom(this)));
  // A plain, non-dimming mask covers the screen while the reply loads; replyDidChange removes it,
  // directly or through showFailure.
  showMask("", false);
  // The placements must exist before viewsetup, which takes their ad row; the bound layoutContent
  // lets them restack the rows when their heights change.
  adPlacements_ =
      DetailAdPlacements::create(sharedFrom(this), weakBind(sharedFrom(this), &DetailViewController::layoutContent));
  viewsetup();
  loadData();
  shareManager_ = ShareManager::create(sharedFrom(this));
  // Registered at once as the current share manager; buttonDidClick registers it again before each
  // share.
  AppContext::current()->setShareManager(shareManager_);
}

void DetailViewController::setupBarButtons() {
  const auto self = sharedFrom(this);
  btnFavorite_ = UIButton::buttonWithType(UIButtonType::Custom);
  btnFavorite_->setFrame(CGRect::make(0, 0, 22, 22));
  btnFavorite_->setImage(UIImage::imageNamed("icon_favorite"), UIControlStateNormal);
  btnFavorite_->addTarget(self, &DetailViewController::btn_event_favorite, UIControlEventTouchUpInside);
  UINavigationItem::Items items{UIBarButtonItem::createWithCustomView(btnFavorite_)};
  // The share button and its 10-point spacer appear only when the app context allows sharing.
  if (AppContext::current()->showShare()) {
    auto space = UIBarButtonItem::createWithSystemItem(UIBarButtonSystemItem::FixedSpace);
    space->setWidth(10);
    auto share = UIButton::buttonWithType(UIButtonType::Custom);
    share->setFrame(CGRect::make(0, 0, 22, 22));
    share->setImage(UIImage::imageNamed("icon_share"), UIControlStateNormal);
    share->addTarget(self, &DetailViewController::btn_event_showshare, UIControlEventTouchUpInside);
    items.push_back(std::move(space));
    items.push_back(UIBarButtonItem::createWithCustomView(share));
  }
  navigationItem()->setRightBarButtonItems(std::move(items));
}

void DetailViewController::showMask(const std::string& text, bool back) {
  // The previous mask is hidden at once, without animation, before it is replaced, so only one
  // mask is shown.
  if (hudMask_) hudMask_->hide(false);
  hudMask_ = ProgressHUD::create(view());
  hudMask_->setRemoveFromSuperViewOnHide(true);
  hudMask_->setLabelText(text);
  hudMask_->setDimBackground(back);
  view()->addSubview(hudMask_);
  hudMask_->show(true);
}

void DetailViewController::hideMask() {
  if (!hudMask_) return;
  hudMask_->hide(true);
  hudMask_->removeFromSuperview();
  hudMask_.reset();
}

void DetailViewController::loadData() { state_->load(); }

void DetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  layoutContent();
  logPageView(kPageName, true);
  state_->refreshFavorite();
}

void DetailViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  logPageView(kPageName, false);
  const auto navigation = navigationController();
  const auto& stack = navigation ? navigation->viewControllers() : std::vector<std::shared_ptr<UIViewController>>{};
  // The screen counts as leaving backwards when it is no longer in the navigation stack, as after
  // a pop. Pushing another screen keeps it in the stack.
  isBackDisappear_ = std::find(stack.begin(), stack.end(), sharedFrom<UIViewController>(this)) == stack.end();
  // Leaving the screen in any way is a navigation: no interstitial may follow the person away.
  if (adPlacements_) adPlacements_->clearInterstitial();
}

void DetailViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  // Only a pop tears down; a screen covered by a pushed one keeps its ads and state.
  if (isBackDisappear_) tearDown();
}

void DetailViewController::tearDown() {
  if (adPlacements_) {
    adPlacements_->cancelAll();
    adPlacements_.reset();
  }
  if (hudMask_) {
    hudMask_->hide(false);
    hudMask_->removeFromSuperview();
    hudMask_.reset();
  }
  state_->cancel();
}

// ---- reply

void DetailViewController::replyDidChange() {
  // Any reply other than Loaded, Deleted included, is shown as a failure.
  if (state_->reply() != TitleDetailState::Reply::Loaded) {
    showFailure();
    return;
  }
  hideMask();
  valuesForView();
  const Value& pages = AppContext::current()->adWebPage();
  // The web-ad bar is built only when the app's ad pages hold a "detail" entry.
  if (pages.is_object() && pages.contains("detail")) {
    detailWebAdData_ = pages["detail"];
    buildWebAd();
  }
  // The ad config loads on a later run-loop pass, after the rows are filled. It is bound weakly to
  // the placements, which tearDown may have released by then.
  RunLoop::main().post(weakBind(adPlacements_, &DetailAdPlacements::loadAdConfig));
}

void DetailViewController::showFailure() {
  hideMask();
  // The bar buttons are removed, so a failed title offers no favourite or share.
  navigationItem()->setRightBarButtonItems({});
  if (state_->reply() == TitleDetailState::Reply::Deleted) {
    showWarning("该影片已删除", "", "好");
  } else {
    showWarning("网络异常", "请稍后再试", "好");
  }
}

// ---- layout

void DetailViewController::viewsetup() {
  const auto self = sharedFrom(this);
  pager_ = UIScrollView::create();
  pager_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(pager_);
  viewInfo_ = DetailInfoView::create(weakBind(self, &DetailViewController::toIntro));
  viewUpdate_ = DetailUpdateBanner::create();
  viewUpdate_->btn_favorite2()->addTarget(self, &DetailViewController::btn_event_favorite, UIControlEventTouchUpInside);
  viewSiteSources_ = DetailSourceBar::create();
  viewMethod_ = DetailMethodBar::create(AppContext::current()->inReview());
  viewMethod_->seg_method()->addTarget(self, &DetailViewController::seg_event_changeMethod, UIControlEventValueChanged);
  segmentedControl_ = DetailRangeTabs::create();
  segmentedControl_->addTarget(self, &DetailViewController::segmentedControlChangedValue, UIControlEventValueChanged);
  // The ad row belongs to the placements; the screen only adds it to the pager and stacks it.
  viewAdview_ = adPlacements_->view_adview();
  grid_ = DetailEpisodeGrid::create(state_, weakBind(self, &DetailViewController::episodeTapped));
  for (const auto& row : std::vector<std::shared_ptr<UIView>>{viewInfo_, viewUpdate_, viewSiteSources_, viewMethod_,
                                                              segmentedControl_, viewAdview_, grid_->cv_submovies()}) {
    pager_->addSubview(row);
  }
  for (const auto& row : contentRows()) row->setHidden(true);
  layoutContent();
}

// The rows hidden until the title has loaded; the update banner and the ad row are closed instead.
std::vector<std::shared_ptr<UIView>> DetailViewController::contentRows() const {
  return {viewInfo_, viewSiteSources_, viewMethod_, segmentedControl_, grid_->cv_submovies()};
}

// The rows stack from the top of the pager; each takes its current height.
void DetailViewController::layoutContent() {
  // The ad callback exists before viewsetup builds the pager; until then there is nothing to
  // place.
  if (!pager_) return;
  const CGRect bounds = view()->bounds();
  // The pager starts below the top bars and any banner the placements report, and ends above the
  // bottom bars and the web-ad bar. On a 667-high view with a 64 top, a 0 bottom, a 50 banner and
  // no bar, it is 553 high.
  const CGFloat top = topLayoutLength() + (adPlacements_ ? adPlacements_->bannerTop() : 0);
  const CGFloat bottom = bottomLayoutLength() + (webAdBar_ ? DetailWebAdBar::kHeight : 0);
  pager_->setFrame(CGRect::make(0, top, bounds.size.width, std::max<CGFloat>(0, bounds.size.height - top - bottom)));
  if (webAdBar_) {
    webAdBar_->setFrame(CGRect::make(0, bounds.size.height - bottomLayoutLength() - DetailWebAdBar::kHeight,
                                     bounds.size.width, DetailWebAdBar::kHeight));
  }
  // Rows take the screen's width, not the view's.
  const CGFloat width = UIScreen::mainScreen().bounds().size.width;
  CGFloat y = 0;
  // place adds the gap, sets the row at y and moves y past it, so after the last row y is the full
  // content height.
  const auto place = [&](const std::shared_ptr<UIView>& part, CGFloat gap, CGFloat height) {
    y += gap;
    part->setFrame(CGRect::make(0, y, width, height));
    y += height;
  };
  place(viewInfo_, 0, DetailInfoView::kHeight);
  place(viewUpdate_, kSpace, viewUpdate_->height());
  place(viewSiteSources_, kSpace, DetailSourceBar::kHeight);
  place(viewMethod_, kSpace, DetailMethodBar::kHeight);
  // The range tabs, the ad row and the grid follow with no gap; segHeight_ stays 0 until
  // DetailRangeTabs::show opens the tabs with titles.
  place(segmentedControl_, 0, segHeight_);
  place(viewAdview_, 0, viewAdview_->adConstraint());
  // tbHeight_ is the grid's content height measured in cvHeight, so the whole grid fits and the
  // pager, not the grid, scrolls.
  place(grid_->cv_submovies(), 0, tbHeight_);
  pager_->setContentSize({width, y});
  pager_->layoutIfNeeded();
}

// ---- filling

void DetailViewController::valuesForView() {
  for (const auto& row : contentRows()) row->setHidden(false);
  const auto& title = *state_->videoInfo();
  viewInfo_->fill(title);
  std::vector<std::string> sourceTitles;
  // A source without a title gets an empty button title, so button tags and site indexes stay
  // aligned.
  for (const auto& site : state_->sites()) sourceTitles.push_back(site->title.value_or(""));
  viewSiteSources_->fill(sourceTitles, weakBind(sharedFrom(this), &DetailViewController::btn_event_changeSite));
  // The first source is chosen through the tap handler, which highlights it and selects it in the
  // state. With no sources, nothing is chosen.
  if (const auto first = viewSiteSources_->buttonAt(0)) btn_event_changeSite(*first);
  viewMethod_->moveCaret();
  checkRatingPrompt();
  // The banner opens only for an updating title, and the layoutContent below gives it its new
  // height.
  if (title.updated) viewUpdate_->show(title.updated_to, title.total);
  layoutContent();
}

void DetailViewController::toIntro() { performSegueWithIdentifier("toIntro"); }

void DetailViewController::seg_event_changeMethod() { viewMethod_->moveCaret(); }

// ---- sources, range tabs and the grid

void DetailViewController::btn_event_changeSite(UIControl& sender) {
  // Tags outside the state's sites are ignored, so a stale button cannot select a missing source.
  if (sender.tag() < 0 || static_cast<size_t>(sender.tag()) >= state_->sites().size()) return;
  viewSiteSources_->highlight(sender);
  state_->selectSite(static_cast<size_t>(sender.tag()));
}

void DetailViewController::sourceDidChange() {
  // The range tabs reopen on the first tab with the new source's titles. The rows restack for
  // their height before the grid reloads.
  segHeight_ = DetailRangeTabs::show(*segmentedControl_, state_->rangeTitles());
  layoutContent();
  reloadGrid();
}

void DetailViewController::segmentedControlChangedValue() {
  state_->selectRange(segmentedControl_->selectedSegmentIndex());
}

void DetailViewController::rangeDidChange() { reloadGrid(); }

void DetailViewController::reloadGrid() {
  // The history is read once per reload, not once per cell.
  state_->readHistory();
  grid_->cv_submovies()->reloadData();
  // The grid's content size is read only after kGridHeightDelay, once the collection view has had
  // time to lay out the reloaded cells. cvHeight then resizes the grid row.
  RunLoop::main().after(kGridHeightDelay, weakBind(sharedFrom(this), &DetailViewController::cvHeight));
}

void DetailViewController::cvHeight() {
  tbHeight_ = grid_->cv_submovies()->collectionViewLayout()->collectionViewContentSize().height;
  layoutContent();
}

void DetailViewController::playOverChangeSite(const std::shared_ptr<SiteInfo>& site) {
  // A site given back after a play is mapped to its index, and the matching button is pressed as
  // if tapped. A null site, an unknown site or a missing button changes nothing.
  const auto index = site ? state_->indexOfSite(*site) : std::nullopt;
  const auto button = index ? viewSiteSources_->buttonAt(*index) : nullptr;
  if (button) btn_event_changeSite(*button);
}

// ---- play and cache

void DetailViewController::episodeTapped(const std::shared_ptr<VideoPlay>& episode) {
  // The network settings are checked first, for both playing and caching.
  if (!checkPlayOrDownload()) return;
  // When the method bar is set to caching, taps cache the episode; otherwise the episode's play
  // method decides what happens.
  if (viewMethod_->caches()) {
    downloadVideo(episode);
  } else {
    checkPlayMethod(episode);
  }
}

bool DetailViewController::checkPlayOrDownload() {
  if (DownloadControl::canPlayDownloadByNetworkConfigure()) return true;
  showWarning("提示", "您当前的网络状况与设置不允许网络播放和缓存，若要允许非WiFi播放/缓存，请前往“更多”标签设置！",
             "知道了");
  return false;
}

void DetailViewController::checkPlayMethod(const std::shared_ptr<VideoPlay>& episode) {
  switch (EpisodeDecision::playAction(episode->playMethod)) {
    case EpisodeDecision::PlayAction::Player:
      performSegue("toPlay", episode);
      break;
    case EpisodeDecision::PlayAction::WebPage:
      performSegue("toWeb", episode);
      break;
    case EpisodeDecision::PlayAction::System:
      UIApplication::sharedApplication().openURL(episode->vodurl.value_or(""));
      break;
    case EpisodeDecision::PlayAction::Nothing:
      break;
  }
}

void DetailViewController::downloadVideo(const std::shared_ptr<VideoPlay>& episode) {
  // Only the NotCacheable outcome gets an answer here.
  if (state_->cache(episode) == EpisodeDecision::CacheAction::NotCacheable) {
    showWarning("提示", "该资源当前暂时不支持缓存，请随后再试或选择其他方式观看！", "知道了");
  }
}

// Unlike the loading mask, this one dims the screen behind it.
void DetailViewController::cacheDidStart() { showMask("启动缓存中", true); }

void DetailViewController::cacheDidFinish(const std::optional<std::string>& error) {
  hideMask();
  // An error text is shown as it is, with no badge. Success shows the local-tab hint and adds one
  // badge to the local tab.
  if (error) {
    showHud(*error, view());
    return;
  }
  showHud(kLocalTabHint, view());
  AppContext::current()->addBadgeInTabbar(kLocalTab, 1, true);
}

void DetailViewController::playCompleted(const std::shared_ptr<VideoInfo>& /*videoInfo*/,
                                         const std::shared_ptr<SiteInfo>& /*site*/,
                                         const std::shared_ptr<VideoPlay>& /*vplay*/) {
  // The reload rereads the history; the placements then get their own play-completed hook.
  reloadGrid();
  if (adPlacements_) adPlacements_->playCompleted();
}

void DetailViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  // Any segue clears a pending interstitial, as leaving the screen does.
  if (adPlacements_) adPlacements_->clearInterstitial();
  const auto& destination = segue.destinationViewController();
  if (segue.identifier() == "toPlay") {
    auto player = std::dynamic_pointer_cast<PlayerInput>(destination);
    // The sender holds an episode for the play and web segues, or a plain address for the ad link;
    // any other kind stops the setup.
    const auto* episode = std::get_if<std::shared_ptr<VideoPlay>>(&sender);
    if (!player || !episode) return;
    // The state fills in the player with the episode and gives it this screen as its delegate,
    // which receives playCompleted.
    state_->handTo(*player, *episode, std::static_pointer_cast<PlayerDelegate>(sharedFrom(this)));
  } else if (segue.identifier() == "toIntro") {
    auto intro = std::dynamic_pointer_cast<DetailIntroViewController>(destination);
    if (intro) intro->setVideoInfo(state_->videoInfo());
  } else if (segue.identifier() == "toWeb") {
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(destination);
    // The web page is the top of a navigation controller, not the destination itself.
    auto web = navigation ? std::dynamic_pointer_cast<WebViewController>(navigation->topViewController()) : nullptr;
    if (!web) return;
    if (const auto* episode = std::get_if<std::shared_ptr<VideoPlay>>(&sender)) {
      web->setUrlStr((*episode)->vodurl.value_or(""));
    } else if (const auto* address = std::get_if<std::string>(&sender)) {
      web->setUrlStr(*address);
    }
  }
}

// ---- favourites

void DetailViewController::btn_event_favorite() { state_->toggleFavorite(); }

void DetailViewController::favoriteDidChange() { changeBtnImage(); }

void DetailViewController::favoriteDidFail(const std::string& text) { showHud(text, view()); }

void DetailViewController::changeBtnImage() {
  // Before viewDidLoad the bar button does not exist, so there is nothing to update yet.
  if (!btnFavorite_) return;
  const auto& btnFavorite2 = viewUpdate_->btn_favorite2();
  if (state_->isCollected()) {
    btnFavorite2->setTitle("取消收藏", UIControlStateNormal);
    btnFavorite2->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.2));
    btnFavorite_->setImage(UIImage::imageNamed("icon_favorite_selecetd"), UIControlStateNormal);
  } else {
    btnFavorite2->setTitle("加入收藏", UIControlStateNormal);
    btnFavorite2->setBackgroundColor(rgb(61, 197, 118));
    btnFavorite_->setImage(UIImage::imageNamed("icon_favorite"), UIControlStateNormal);
  }
}

// ---- rating prompt

void DetailViewController::checkRatingPrompt() {
  const auto prompt = state_->ratingPrompt();
  if (!prompt) return;
  // The alert's cancel choice leaves the screen; its one other button opens the store review.
  UIAlertView::create(prompt->title, "", sharedFrom(this), prompt->cancel, {prompt->ok})->show();
}

void DetailViewController::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  // Cancelling pops the screen instead of staying on it.
  if (buttonIndex == alertView.cancelButtonIndex()) {
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  UIApplication::sharedApplication().openURL(TitleDetailState::storeReviewAddress());
  // The state is told the prompt was accepted only after the store address is opened.
  state_->ratingAccepted();
}

// ---- sharing

void DetailViewController::btn_event_showshare() {
  auto sheet = CustomUIActivity::init(sharedFrom(this), "分享");
  sheet->setDelegate(sharedFrom(this));
  const auto buttons = shareArray();
  sheet->viewsetup({{buttons.begin(), buttons.end()}});
  sheet->show();
}

void DetailViewController::buttonDidClick(const NSIndexPath& indexPath) {
  const auto& videoInfo = state_->videoInfo();
  // Only rows 0 and 1 are handled; nothing happens without a manager or a title.
  if (!shareManager_ || !videoInfo || indexPath.row < 0 || indexPath.row > 1) return;
  // The poster is compressed, then cut to its top square for the thumbnail; a missing image leaves
  // no thumbnail.
  auto thumbnail = CommonFunction::imageCompress(viewInfo_->img_poster()->image(), 110);
  if (thumbnail) {
    // The top square, cut from the pixels: the width in points times the image's scale.
    const CGFloat side = thumbnail->size().width * thumbnail->scale();
    thumbnail = CommonFunction::clipImage(thumbnail, CGRect::make(0, 0, side, side));
  }
  // The answer comes back through the application delegate, to the manager of the screen that
  // shared last.
  AppContext::current()->setShareManager(shareManager_);
  const auto& title = *videoInfo;
  const std::string url = title.share_url.value_or("");
  // Row 0 passes 0, the title and the session share words. Row 1 passes 1, with the timeline words
  // in the title's place and no further text.
  if (indexPath.row == 0) {
    shareManager_->sendWXPage(0, url, thumbnail, title.title.value_or(""), title.sharewords_weixin_session);
  } else {
    shareManager_->sendWXPage(1, url, thumbnail, title.sharewords_weixin_timeline.value_or(""), std::nullopt);
  }
}

void DetailViewController::shareDidSuccess() { showWarning("分享成功", "", "好"); }

void DetailViewController::shareDidError() { showWarning("分享失败", "", "好"); }

// ---- web-ad bar

void DetailViewController::buildWebAd() {
  const auto self = sharedFrom(this);
  // The bar's title and link come from the "detail" entry; either one is empty when missing.
  webAdBar_ = DetailWebAdBar::create(textAt(detailWebAdData_, "title"), weakBind(self, &DetailViewController::toAdWeb),
                                     weakBind(self, &DetailViewController::closeWebAd));
  view()->addSubview(webAdBar_);
  // The relayout shrinks the pager by the bar's height and places the bar above the bottom bars.
  layoutContent();
}

void DetailViewController::toAdWeb() { performSegue("toWeb", textAt(detailWebAdData_, "link")); }

void DetailViewController::closeWebAd() {
  if (!webAdBar_) return;
  webAdBar_->removeFromSuperview();
  webAdBar_.reset();
  // With the bar gone, the pager grows back over its space.
  layoutContent();
}
