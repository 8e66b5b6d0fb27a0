#include "browse/DetailViewController.h"

#include <algorithm>

#include "browse/DetailAdPlacements.h"
#include "browse/DetailInfoView.h"
#include "browse/DetailIntroViewController.h"
#include "browse/DetailNativeAdRow.h"
#include "browse/DetailReply.h"
#include "browse/DetailWebAdBar.h"
#include "browse/EpisodeCellLabel.h"
#include "browse/EpisodeDecision.h"
#include "browse/FavoriteList.h"
#include "browse/WebViewController.h"
#include "core/context/AppContext.h"
#include "core/context/AppSettings.h"
#include "core/model/VideoCached.h"
#include "core/net/Communication.h"
#include "core/net/StreamResolution.h"
#include "core/store/PListHandle.h"
#include "core/ui/ColorBytes.h"
#include "core/ui/CommonFunctionView.h"
#include "core/ui/CornersLayer.h"
#include "core/ui/CustomUIActivity.h"
#include "core/ui/PlayerInput.h"
#include "core/ui/ShareManager.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/FixedWidthSegmentedControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "sniff/M3u8Parser.h"

namespace {

using ColorBytes::grey;
using ColorBytes::rgb;

constexpr const char* kPageName = "Detail";
constexpr CGFloat kSpace = 8;  // the standard gap between stacked rows
constexpr CGFloat kSourcesHeight = 50;
constexpr CGFloat kMethodHeight = 40;
constexpr CGFloat kSourceButtonHeight = 25;
constexpr CGFloat kSourceButtonTop = 18;
constexpr CGFloat kCellHeight = 38;
constexpr CGFloat kGridInset = 15;
constexpr CGFloat kGridInteritem = 15;
constexpr CGFloat kGridLine = 12;
constexpr CGRect kCaretFrame{{73, 32}, {12, 8}};

const UIColor kPaleBackground = rgb(240, 240, 245);

std::string textAt(const Value& entry, const char* key) {
  const Value& value = valueForKey(entry, key);
  return value.is_string() ? value.get<std::string>() : "";
}

std::string storeReviewAddress() {
  const auto settings = AppSettings::current();
  return "itms-apps://" + settings.storeHost() +
         "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + settings.storeAppId();
}

}  // namespace

std::shared_ptr<DetailViewController> DetailViewController::create() {
  return std::make_shared<DetailViewController>();
}

DetailViewController::DetailViewController() { setTitle("详情"); }

DetailViewController::~DetailViewController() { tearDown(); }

std::string DetailViewController::detailAddress() {
  return AppSettings::current().scriptAddress(AppSettings::Backend::Content, kDetailScript);
}

std::string DetailViewController::favoriteAddress() {
  return AppSettings::current().scriptAddress(AppSettings::Backend::Report, kFavoriteScript);
}

void DetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  navigationItem()->setTitle("");
  setupBarButtons();
  comm_ = Communication::init(sharedFrom(this));
  sites_.clear();
  showMask("", false);
  adPlacements_ =
      DetailAdPlacements::create(sharedFrom(this), weakBind(sharedFrom(this), &DetailViewController::layoutContent));
  viewsetup();
  loadData();
  shareManager_ = ShareManager::create(sharedFrom(this));
  AppContext::current()->setShareManager(shareManager_);
}

void DetailViewController::setupBarButtons() {
  const auto self = sharedFrom(this);
  btnFavorite_ = UIButton::buttonWithType(UIButtonType::Custom);
  btnFavorite_->setFrame(CGRect::make(0, 0, 22, 22));
  // The bar places the button's image when it takes the item: the star is there from the start.
  btnFavorite_->setImage(UIImage::imageNamed("icon_favorite"), UIControlStateNormal);
  btnFavorite_->addTarget(self, &DetailViewController::btn_event_favorite, UIControlEventTouchUpInside);
  UINavigationItem::Items items{UIBarButtonItem::createWithCustomView(btnFavorite_)};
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

void DetailViewController::loadData() {
  comm_->startRequestGet(detailAddress(), detailAddress(), Value{{"id", vid_}, {"mp", "1"}});
}

void DetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  layoutContent();
  logPageView(kPageName, true);
  refreshFavoriteState();
}

void DetailViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  logPageView(kPageName, false);
  const auto navigation = navigationController();
  const auto& stack = navigation ? navigation->viewControllers() : std::vector<std::shared_ptr<UIViewController>>{};
  isBackDisappear_ = std::find(stack.begin(), stack.end(), sharedFrom<UIViewController>(this)) == stack.end();
  // Leaving the screen in any way is a navigation: no interstitial may follow the person away.
  if (adPlacements_) adPlacements_->clearInterstitial();
}

void DetailViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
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
  if (comm_) comm_->cancelRequest();
  if (parser_) {
    parser_->stopParse();
    parser_->setDelegate(nullptr);
    parser_.reset();
  }
}

// ---- reply

void DetailViewController::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response,
                                                Communication& communication) {
  if (communication.requestKey() != detailAddress()) return;
  // A reply that could not be deciphered or read is no title.
  if (!response) {
    showFailure();
    return;
  }
  auto reply = DetailReply::read(response->data.value);
  if (!reply.hasTitle()) {
    showFailure();
    return;
  }
  hideMask();
  videoInfo_ = std::move(reply.videoInfo);
  sites_ = std::move(reply.sites);
  commentInfo_ = std::move(reply.commentInfo);
  valuesForView();
  const Value& pages = AppContext::current()->adWebPage();
  if (pages.is_object() && pages.contains("detail")) {
    detailWebAdData_ = pages["detail"];
    buildWebAd();
  }
  RunLoop::main().post(weakBind(adPlacements_, &DetailAdPlacements::loadAdConfig));
}

void DetailViewController::apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/,
                                               Communication& communication) {
  if (communication.requestKey() != detailAddress()) return;
  showFailure();
}

void DetailViewController::showFailure() {
  hideMask();
  navigationItem()->setRightBarButtonItems({});
  // Only an envelope of this request with another status than 200 says the title is gone.
  const auto& envelope = comm_->apiRes();
  const bool deleted = envelope && envelope->requestKey == detailAddress() && envelope->status != 200;
  if (deleted) {
    showWaring("该影片已删除", "", "好");
  } else {
    showWaring("网络异常", "请稍后再试", "好");
  }
}

// ---- layout

void DetailViewController::viewsetup() {
  pager_ = UIScrollView::create();
  pager_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(pager_);
  viewInfo_ = DetailInfoView::create(weakBind(sharedFrom(this), &DetailViewController::toIntro));
  buildUpdate();
  buildSources();
  buildMethod();
  buildRangeTabs();
  viewAdview_ = adPlacements_->view_adview();
  buildGrid();
  for (const auto& part :
       {std::static_pointer_cast<UIView>(viewInfo_), viewUpdate_, viewSiteSources_, viewMethod_,
        std::static_pointer_cast<UIView>(segmentedControl_), std::static_pointer_cast<UIView>(viewAdview_),
        std::static_pointer_cast<UIView>(cvSubmovies_)}) {
    pager_->addSubview(part);
  }
  for (const auto& hidden :
       {std::static_pointer_cast<UIView>(viewInfo_), viewSiteSources_, viewMethod_,
        std::static_pointer_cast<UIView>(segmentedControl_), std::static_pointer_cast<UIView>(cvSubmovies_)}) {
    hidden->setHidden(true);
  }
  layoutContent();
}

void DetailViewController::buildUpdate() {
  viewUpdate_ = UIView::create();
  viewUpdate_->setClipsToBounds(true);
  viewUpdateSub_ = UIView::create();
  viewUpdateSub_->setBackgroundColor(rgb(252, 248, 227));
  viewUpdateSub_->layer()->setCornerRadius(4);
  viewUpdateSub_->setHidden(true);
  lbUpdate_ = UILabel::create();
  lbUpdate_->setFont(UIFont::systemFontOfSize(13));
  lbUpdate_->setTextColor(rgb(138, 109, 59));
  lbUpdate_->setNumberOfLines(2);
  btnFavorite2_ = UIButton::buttonWithType(UIButtonType::Custom);
  btnFavorite2_->layer()->setCornerRadius(3);
  btnFavorite2_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
  btnFavorite2_->setTitleColor(grey(242), UIControlStateNormal);
  btnFavorite2_->addTarget(sharedFrom(this), &DetailViewController::btn_event_favorite, UIControlEventTouchUpInside);
  viewUpdateSub_->addSubview(lbUpdate_);
  viewUpdateSub_->addSubview(btnFavorite2_);
  viewUpdate_->addSubview(viewUpdateSub_);
}

void DetailViewController::buildSources() {
  viewSiteSources_ = UIView::create();
  auto band = UIView::create();
  band->setBackgroundColor(grey(229));
  band->setTag(-1);
  viewSiteSources_->addSubview(band);
  lbSiteTip_ = UILabel::create();
  lbSiteTip_->setText("来源:");
  lbSiteTip_->setFont(UIFont::systemFontOfSize(14));
  lbSiteTip_->setTextColor(grey(68));
  scrollSources_ = UIScrollView::create();
  scrollSources_->setShowsVerticalScrollIndicator(false);
  viewSiteBg_ = UIView::create();
  viewSiteBg_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.2));
  viewSiteBg_->layer()->setCornerRadius(5);
  viewSiteBg_->setHidden(true);
  scrollSources_->addSubview(viewSiteBg_);
  viewSiteSources_->addSubview(lbSiteTip_);
  viewSiteSources_->addSubview(scrollSources_);
}

void DetailViewController::buildMethod() {
  viewMethod_ = UIView::create();
  segMethod_ =
      UISegmentedControl::create(AppContext::current()->inReview() ? std::vector<std::string>{"播 放"}
                                                                   : std::vector<std::string>{"播 放", "下 载"});
  for (long segment = 0; segment < segMethod_->numberOfSegments(); ++segment) {
    segMethod_->setWidthForSegmentAtIndex(kMethodSegmentWidth, segment);
  }
  segMethod_->setTintColor(grey(182));
  segMethod_->setSelectedSegmentIndex(0);
  segMethod_->addTarget(sharedFrom(this), &DetailViewController::seg_event_changeMethod, UIControlEventValueChanged);
  cornersLayer_ = CornersLayer::layer();
  cornersLayer_->setFrame(kCaretFrame);
  cornersLayer_->setStorkeColor(grey(229));
  cornersLayer_->setFillColor(kPaleBackground);
  cornersLayer_->setBackgroundColor(UIColor::whiteColor());
  cornersLayer_->setContentsScale(UIScreen::mainScreen().scale());
  viewMethod_->addSubview(segMethod_);
  viewMethod_->layer()->addSublayer(cornersLayer_);
}

void DetailViewController::buildRangeTabs() {
  segmentedControl_ = FixedWidthSegmentedControl::create();
  segmentedControl_->setBackgroundColor(kPaleBackground);
  segmentedControl_->setSegmentWidth(100);
  segmentedControl_->setSelectionIndicatorHeight(2.5);
  segmentedControl_->setSelectionIndicatorColor(rgb(243, 152, 0));
  segmentedControl_->setSelectionIndicatorEdgeInsets(UIEdgeInsets{0, -10, 0, -20});
  segmentedControl_->setTitleTextAttributes({grey(153), UIFont::systemFontOfSize(15)});
  segmentedControl_->setSelectedTitleTextAttributes({grey(68), UIFont::boldSystemFontOfSize(15)});
  segmentedControl_->setClipsToBounds(true);
  segmentedControl_->addTarget(sharedFrom(this), &DetailViewController::segmentedControlChangedValue,
                               UIControlEventValueChanged);
}

void DetailViewController::buildGrid() {
  cvSubmovies_ = UICollectionView::create({}, UICollectionViewFlowLayout::create());
  cvSubmovies_->setBackgroundColor(kPaleBackground);
  cvSubmovies_->setScrollEnabled(false);
  cvSubmovies_->setDataSource(sharedFrom(this));
  cvSubmovies_->setDelegate(sharedFrom(this));
  cvSubmovies_->registerClassForCellWithReuseIdentifier(kCellIdentifier);
}

// The rows stack from the top of the pager; each takes its current height.
void DetailViewController::layoutContent() {
  if (!pager_) return;
  const CGRect bounds = view()->bounds();
  const CGFloat top = topLayoutLength() + (adPlacements_ ? adPlacements_->bannerTop() : 0);
  const CGFloat bottom = bottomLayoutLength() + (webAdBar_ ? DetailWebAdBar::kHeight : 0);
  pager_->setFrame(CGRect::make(0, top, bounds.size.width, std::max<CGFloat>(0, bounds.size.height - top - bottom)));
  if (webAdBar_) {
    webAdBar_->setFrame(CGRect::make(0, bounds.size.height - bottomLayoutLength() - DetailWebAdBar::kHeight,
                                     bounds.size.width, DetailWebAdBar::kHeight));
  }
  const CGFloat width = UIScreen::mainScreen().bounds().size.width;
  CGFloat y = 0;
  const auto place = [&](const std::shared_ptr<UIView>& part, CGFloat gap, CGFloat height) {
    y += gap;
    part->setFrame(CGRect::make(0, y, width, height));
    y += height;
  };
  place(viewInfo_, 0, DetailInfoView::kHeight);
  place(viewUpdate_, kSpace, updateHeight_);
  place(viewSiteSources_, kSpace, kSourcesHeight);
  place(viewMethod_, kSpace, kMethodHeight);
  place(segmentedControl_, 0, segHeight_);
  place(viewAdview_, 0, viewAdview_->adConstraint());
  place(cvSubmovies_, 0, tbHeight_);
  pager_->setContentSize({width, y});

  viewUpdateSub_->setFrame(CGRect::make(10, 0, width - 20, updateHeight_));
  constexpr CGSize kFavoriteSize{65, 28};
  btnFavorite2_->setFrame(CGRect::make(width - 20 - 10 - kFavoriteSize.width,
                                       (updateHeight_ - kFavoriteSize.height) / 2, kFavoriteSize.width,
                                       kFavoriteSize.height));
  const CGFloat updateWidth = btnFavorite2_->frame().minX() - 20;
  lbUpdate_->setFrame(CGRect::make(10, 0, std::max<CGFloat>(0, updateWidth), updateHeight_));

  viewSiteSources_->viewWithTag(-1)->setFrame(CGRect::make(0, 0, width, 4));
  const CGSize tip = lbSiteTip_->sizeThatFits({width, kSourcesHeight});
  lbSiteTip_->setFrame(CGRect::make(20, kSourcesHeight / 2 + 5 - tip.height / 2, tip.width, tip.height));
  const CGFloat scrollX = lbSiteTip_->frame().maxX();
  scrollSources_->setFrame(CGRect::make(scrollX, 0, width - scrollX, kSourcesHeight));

  const CGFloat methodWidth = kMethodSegmentWidth * static_cast<CGFloat>(segMethod_->numberOfSegments());
  segMethod_->setFrame(CGRect::make((width - methodWidth) / 2, 0, methodWidth, 30));
  pager_->layoutIfNeeded();
}

// ---- filling

void DetailViewController::valuesForView() {
  for (const auto& shown :
       {std::static_pointer_cast<UIView>(viewInfo_), viewMethod_, viewSiteSources_,
        std::static_pointer_cast<UIView>(segmentedControl_), std::static_pointer_cast<UIView>(cvSubmovies_)}) {
    shown->setHidden(false);
  }
  viewInfo_->fill(*videoInfo_);
  fillSources();
  moveCaret();
  checkRatingPrompt();
  showUpdate();
  layoutContent();
}

void DetailViewController::showUpdate() {
  if (!videoInfo_->updated) return;
  viewUpdateSub_->setHidden(false);
  lbUpdate_->setText(format("更新至第%ld集 / 共%ld集，\n加入收藏可以收到更新提醒！",
                            static_cast<long>(videoInfo_->updated_to), static_cast<long>(videoInfo_->total)));
  updateHeight_ = kUpdateHeight;
}

void DetailViewController::toIntro() { performSegueWithIdentifier("toIntro"); }

void DetailViewController::seg_event_changeMethod() { moveCaret(); }

void DetailViewController::moveCaret() {
  const CGRect control = segMethod_->frame();
  CGRect caret = cornersLayer_->frame();
  caret.origin.x = control.minX() + static_cast<CGFloat>(segMethod_->selectedSegmentIndex()) * kMethodSegmentWidth +
                   kMethodSegmentWidth / 2 - 7;
  cornersLayer_->setFrame(caret);
  RunLoop::main().animate(0.3, {});
}

// ---- sources, range tabs and the grid

void DetailViewController::fillSources() {
  const auto self = sharedFrom(this);
  float x = 10;
  for (size_t index = 0; index < sites_.size(); ++index) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(sites_[index]->title.value_or(""), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    button->setTitleColor(grey(102), UIControlStateNormal);
    button->setTag(static_cast<long>(index));
    button->addTarget(self, &DetailViewController::btn_event_changeSite, UIControlEventTouchUpInside);
    const CGFloat width = button->sizeThatFits({0, 35}).width;
    button->setFrame(CGRect::make(x, kSourceButtonTop, width, kSourceButtonHeight));
    scrollSources_->addSubview(button);
    x += static_cast<float>(width) + 20;
  }
  scrollSources_->setContentSize({x, 40});
  if (sites_.empty()) return;
  viewSiteBg_->setHidden(false);
  selectSite(0);
}

void DetailViewController::btn_event_changeSite(UIControl& sender) {
  if (sender.tag() < 0 || static_cast<size_t>(sender.tag()) >= sites_.size()) return;
  const CGRect frame = sender.frame();
  viewSiteBg_->setFrame(CGRect::make(frame.minX() - 4, frame.minY() - 2, frame.size.width + 8, frame.size.height + 4));
  RunLoop::main().animate(0.2, {});
  currentSite_ = sites_[static_cast<size_t>(sender.tag())];
  currentPageIndex_ = 0;
  segmentedControl_->setSelectedSegmentIndex(0);
  const auto& groups = currentSite_->siteSubMovies;
  if (groups.size() >= 2) {
    std::vector<std::string> titles;
    for (const auto& group : groups)
      titles.push_back(format("%ld-%ld", static_cast<long>(group->min), static_cast<long>(group->max)));
    segmentedControl_->setSectionTitles(std::move(titles));
    segHeight_ = kRangeTabsHeight;
  } else {
    segHeight_ = 0;
  }
  layoutContent();
  reloadGrid();
}

void DetailViewController::selectSite(size_t index) {
  for (const auto& subview : scrollSources_->subviews()) {
    auto button = std::dynamic_pointer_cast<UIButton>(subview);
    if (button && static_cast<size_t>(button->tag()) == index) {
      btn_event_changeSite(*button);
      return;
    }
  }
}

void DetailViewController::segmentedControlChangedValue() {
  currentPageIndex_ = segmentedControl_->selectedSegmentIndex();
  reloadGrid();
}

void DetailViewController::reloadGrid() {
  // The history is read once per reload, not once per cell.
  watchedKeys_.clear();
  const auto history = PListHandle::getAllValues(kHistoryPlist, -1);
  if (history && history->is_array()) {
    for (const auto& record : *history) watchedKeys_.push_back(textAt(record, "m3u8Md5"));
  }
  cvSubmovies_->reloadData();
  RunLoop::main().after(kGridHeightDelay, weakBind(sharedFrom(this), &DetailViewController::cvHeight));
}

void DetailViewController::cvHeight() {
  tbHeight_ = cvSubmovies_->collectionViewLayout()->collectionViewContentSize().height;
  layoutContent();
}

void DetailViewController::playOverChangeSite(const std::shared_ptr<SiteInfo>& site) {
  if (!site) return;
  for (const auto& subview : scrollSources_->subviews()) {
    auto button = std::dynamic_pointer_cast<UIButton>(subview);
    if (!button || button->tag() < 0 || static_cast<size_t>(button->tag()) >= sites_.size()) continue;
    if (sites_[static_cast<size_t>(button->tag())]->site == site->site) {
      btn_event_changeSite(*button);
      return;
    }
  }
}

const std::vector<std::shared_ptr<VideoPlay>>* DetailViewController::currentEpisodes() const {
  if (!currentSite_) return nullptr;
  const auto& groups = currentSite_->siteSubMovies;
  if (currentPageIndex_ < 0 || static_cast<size_t>(currentPageIndex_) >= groups.size()) return nullptr;
  return &groups[static_cast<size_t>(currentPageIndex_)]->subMovies;
}

long DetailViewController::columns() const {
  const auto type = videoInfo_ ? videoInfo_->vtype.value_or("") : "";
  return type == "movie" || type == "tv" ? 1 : 5;
}

long DetailViewController::numberOfItemsInSection(UICollectionView& /*collectionView*/, long /*section*/) {
  const auto* episodes = currentEpisodes();
  return episodes ? static_cast<long>(episodes->size()) : 0;
}

std::shared_ptr<UICollectionViewCell> DetailViewController::cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                                   const NSIndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath);
  const auto label = EpisodeCellLabel::labelOf(*cell, columns());
  const auto* episodes = currentEpisodes();
  if (!episodes || indexPath.row >= static_cast<long>(episodes->size())) return cell;
  const auto& episode = (*episodes)[static_cast<size_t>(indexPath.row)];
  const auto key =
      CommonFunction::m3u8MD5(videoInfo_->vid.value_or(""), currentSite_->site.value_or(""), Value(episode->number));
  const bool watched = std::find(watchedKeys_.begin(), watchedKeys_.end(), key) != watchedKeys_.end();
  EpisodeCellLabel::show(*label, episode->title.value_or(""), watched);
  return cell;
}

std::optional<CGSize> DetailViewController::sizeForItemAtIndexPath(UICollectionView& /*collectionView*/,
                                                                   const NSIndexPath& /*indexPath*/) {
  const auto n = static_cast<CGFloat>(columns());
  const CGFloat width = UIScreen::mainScreen().bounds().size.width;
  return CGSize{(width - kGridInteritem * (n - 1) - 2 * kGridInset) / n, kCellHeight};
}

std::optional<UIEdgeInsets> DetailViewController::insetForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                         long /*section*/) {
  return UIEdgeInsets{kGridInset, kGridInset, kGridInset, kGridInset};
}

std::optional<CGFloat> DetailViewController::minimumInteritemSpacingForSectionAtIndex(
    UICollectionView& /*collectionView*/, long /*section*/) {
  return kGridInteritem;
}

std::optional<CGFloat> DetailViewController::minimumLineSpacingForSectionAtIndex(UICollectionView& /*collectionView*/,
                                                                                 long /*section*/) {
  return kGridLine;
}

// ---- play and cache

void DetailViewController::didSelectItemAtIndexPath(UICollectionView& /*collectionView*/,
                                                    const NSIndexPath& indexPath) {
  const auto* episodes = currentEpisodes();
  if (!episodes || indexPath.row < 0 || indexPath.row >= static_cast<long>(episodes->size())) return;
  const auto episode = (*episodes)[static_cast<size_t>(indexPath.row)];
  if (!checkPlayOrDownload()) return;
  if (segMethod_->selectedSegmentIndex() == 0) {
    checkPlayMethod(episode);
  } else {
    downloadVideo(episode);
  }
}

bool DetailViewController::checkPlayOrDownload() {
  if (DownloadControl::canPlayDownloadByNetworkConfigure()) return true;
  showWaring("提示", "您当前的网络状况与设置不允许网络播放和缓存，若要允许非WiFi播放/缓存，请前往“更多”标签设置！",
             "知道了");
  return false;
}

void DetailViewController::checkPlayMethod(const std::shared_ptr<VideoPlay>& episode) {
  switch (EpisodeDecision::playAction(episode->playMethod)) {
    case EpisodeDecision::PlayAction::Player:
      performSegueWithIdentifier("toPlay", episode);
      break;
    case EpisodeDecision::PlayAction::WebPage:
      performSegueWithIdentifier("toWeb", episode);
      break;
    case EpisodeDecision::PlayAction::System:
      UIApplication::sharedApplication().openURL(episode->vodurl.value_or(""));
      break;
    case EpisodeDecision::PlayAction::Nothing:
      break;
  }
}

void DetailViewController::downloadVideo(const std::shared_ptr<VideoPlay>& episode) {
  switch (EpisodeDecision::cacheAction(*episode)) {
    case EpisodeDecision::CacheAction::NotCacheable:
      showWaring("提示", "该资源当前暂时不支持缓存，请随后再试或选择其他方式观看！", "知道了");
      break;
    case EpisodeDecision::CacheAction::Direct:
      showMask("启动缓存中", true);
      cacheEpisode(episode, episode->m3u8, episode->allow_mp4download);
      break;
    case EpisodeDecision::CacheAction::AfterSniffing:
      startSniffing(episode);
      break;
    case EpisodeDecision::CacheAction::Nothing:
      break;
  }
}

void DetailViewController::cacheEpisode(const std::shared_ptr<VideoPlay>& episode,
                                        const std::optional<std::string>& streamUrl, bool isMp4) {
  auto job = std::make_shared<VideoCached>();
  job->videoid = videoInfo_->vid;
  job->videoTitle = videoInfo_->title;
  job->number = CommonFunction::episodeNumberText(episode->number);
  job->numberTitle = episode->title;
  job->site = currentSite_->site;
  job->m3u8Url = streamUrl;
  job->playUrl = episode->vodurl;
  job->isMp4 = isMp4;
  MainThread::assertCurrent();
  DownloadControl::sharedInstance()->addDownload(job, sharedFrom(this));
}

void DetailViewController::startSniffing(const std::shared_ptr<VideoPlay>& episode) {
  showMask("启动缓存中", true);
  parserVideoPlay_ = episode;
  if (!parser_) {
    parser_ = M3u8Parser::create();
    parser_->setDelegate(sharedFrom(this));
  }
  parser_->setPageUrl(episode->vodurl.value_or(""));
  parser_->setSpecialJS(currentSite_->excute_js);
  parser_->setSpecialUA(currentSite_->excute_ua);
  const auto htmlFirst = AppSettings::current().htmlFirstSites();
  const auto site = currentSite_->site.value_or("");
  parser_->setLoadHtml(std::find(htmlFirst.begin(), htmlFirst.end(), site) != htmlFirst.end());
  parser_->startParse();
}

void DetailViewController::m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& /*errorInfo*/) {
  // A sniff that found nothing caches nothing.
  const auto& found = parser.resultUrl();
  if (!found || found->empty() || !parserVideoPlay_) {
    hideMask();
    showHud("缓存失败，未能找到视频地址", view());
    return;
  }
  std::string address = *found;
  if (currentSite_->redirect) address = StreamResolution::addressFor(address, parserVideoPlay_->vid.value_or(""));
  cacheEpisode(parserVideoPlay_, address, false);
}

void DetailViewController::addDownloadFinished(const std::shared_ptr<VideoDownloader>& /*downloader*/,
                                               const std::optional<NSError>& errorInfo) {
  hideMask();
  if (errorInfo) {
    showHud(errorInfo->localizedDescription(), view());
    return;
  }
  showHud(kLocalTabHint, view());
  AppContext::current()->addBadgeInTabbar(kLocalTab, 1, true);
}

void DetailViewController::playCompleted(const std::shared_ptr<VideoInfo>& /*videoInfo*/,
                                         const std::shared_ptr<SiteInfo>& /*site*/,
                                         const std::shared_ptr<VideoPlay>& /*vplay*/) {
  reloadGrid();
  if (adPlacements_) adPlacements_->playCompleted();
}

DetailViewController::PlayerInputs DetailViewController::playerInputs(const std::shared_ptr<VideoPlay>& episode) const {
  return {sites_, videoInfo_, currentSite_, episode};
}

void DetailViewController::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
  if (adPlacements_) adPlacements_->clearInterstitial();
  const auto& destination = segue.destinationViewController();
  if (segue.identifier() == "toPlay") {
    auto player = std::dynamic_pointer_cast<PlayerInput>(destination);
    const auto* episode = std::any_cast<std::shared_ptr<VideoPlay>>(&sender);
    if (!player || !episode) return;
    auto inputs = playerInputs(*episode);
    player->setSites(std::move(inputs.sites));
    player->setVideoInfo(std::move(inputs.videoInfo));
    player->setSiteInfo(std::move(inputs.siteInfo));
    player->setVideoPlay(std::move(inputs.videoPlay));
    player->setDelegate(std::static_pointer_cast<PlayerDelegate>(sharedFrom(this)));
  } else if (segue.identifier() == "toIntro") {
    if (auto intro = std::dynamic_pointer_cast<DetailIntroViewController>(destination)) intro->setVideoInfo(videoInfo_);
  } else if (segue.identifier() == "toWeb") {
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(destination);
    auto web = navigation ? std::dynamic_pointer_cast<WebViewController>(navigation->topViewController()) : nullptr;
    if (!web) return;
    if (const auto* episode = std::any_cast<std::shared_ptr<VideoPlay>>(&sender)) {
      web->setUrlStr((*episode)->vodurl.value_or(""));
    } else if (const auto* address = std::any_cast<std::string>(&sender)) {
      web->setUrlStr(*address);
    }
  }
}

// ---- favourites

const std::string& DetailViewController::favoriteId() const {
  return videoInfo_ && videoInfo_->vid ? *videoInfo_->vid : vid_;
}

void DetailViewController::refreshFavoriteState() {
  isCollected_ = FavoriteList::contains(favoriteId());
  changeBtnImage();
}

void DetailViewController::btn_event_favorite() {
  // Before the title has loaded there is no record to store and no id to report; a loaded title
  // always has its id.
  if (!videoInfo_) return;
  isCollected_ = !isCollected_;
  if (isCollected_) {
    FavoriteList::add(*videoInfo_);
  } else {
    FavoriteList::remove(favoriteId());
  }
  // Without a push token the backend has nobody to notify; the change stays local.
  const auto& token = AppContext::current()->appToken();
  if (!token.empty()) {
    comm_->startRequestPost(favoriteAddress(), favoriteAddress(),
                            FavoriteList::syncFields(isCollected_, favoriteId(), token));
  }
  changeBtnImage();
}

void DetailViewController::changeBtnImage() {
  if (!btnFavorite_) return;
  if (isCollected_) {
    btnFavorite2_->setTitle("取消收藏", UIControlStateNormal);
    btnFavorite2_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.2));
    btnFavorite_->setImage(UIImage::imageNamed("icon_favorite_selecetd"), UIControlStateNormal);
  } else {
    btnFavorite2_->setTitle("加入收藏", UIControlStateNormal);
    btnFavorite2_->setBackgroundColor(rgb(61, 197, 118));
    btnFavorite_->setImage(UIImage::imageNamed("icon_favorite"), UIControlStateNormal);
  }
}

// ---- rating prompt

void DetailViewController::checkRatingPrompt() {
  if (commentInfo_.is_null()) return;
  const Value rated = NSUserDefaults::standardUserDefaults()->objectForKey(kRatedKey);
  if (rated.is_object() && rated.contains(videoInfo_->vid.value_or(""))) return;
  UIAlertView::create(textAt(commentInfo_, "title"), "", sharedFrom(this), textAt(commentInfo_, "cancel"),
                      {textAt(commentInfo_, "ok")})
      ->show();
}

void DetailViewController::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  if (buttonIndex == alertView.cancelButtonIndex()) {
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  UIApplication::sharedApplication().openURL(storeReviewAddress());
  auto defaults = NSUserDefaults::standardUserDefaults();
  const Value stored = defaults->objectForKey(kRatedKey);
  Value rated = stored.is_object() ? stored : Value::object();
  rated[videoInfo_->vid.value_or("")] = "1";
  defaults->setObject(rated, kRatedKey);
  defaults->synchronize();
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
  if (!shareManager_ || !videoInfo_ || indexPath.row < 0 || indexPath.row > 1) return;
  auto thumbnail = CommonFunction::imageCompress(viewInfo_->img_poster()->image(), 110);
  if (thumbnail) {
    // The top square, cut from the pixels: the width in points times the image's scale.
    const CGFloat side = thumbnail->size().width * thumbnail->scale();
    thumbnail = CommonFunction::clipImage(thumbnail, CGRect::make(0, 0, side, side));
  }
  // The answer comes back through the application delegate, to the manager of the screen that
  // shared last.
  AppContext::current()->setShareManager(shareManager_);
  const auto& title = *videoInfo_;
  const std::string url = title.share_url.value_or("");
  if (indexPath.row == 0) {
    shareManager_->sendWXPage(0, url, thumbnail, title.title.value_or(""), title.sharewords_weixin_session);
  } else {
    shareManager_->sendWXPage(1, url, thumbnail, title.sharewords_weixin_timeline.value_or(""), std::nullopt);
  }
}

void DetailViewController::shareDidSuccess() { showWaring("分享成功", "", "好"); }

void DetailViewController::shareDidError() { showWaring("分享失败", "", "好"); }

// ---- web-ad bar

void DetailViewController::buildWebAd() {
  const auto self = sharedFrom(this);
  webAdBar_ = DetailWebAdBar::create(textAt(detailWebAdData_, "title"), weakBind(self, &DetailViewController::toAdWeb),
                                     weakBind(self, &DetailViewController::closeWebAd));
  view()->addSubview(webAdBar_);
  layoutContent();
}

void DetailViewController::toAdWeb() { performSegueWithIdentifier("toWeb", textAt(detailWebAdData_, "link")); }

void DetailViewController::closeWebAd() {
  if (!webAdBar_) return;
  webAdBar_->removeFromSuperview();
  webAdBar_.reset();
  layoutContent();
}
