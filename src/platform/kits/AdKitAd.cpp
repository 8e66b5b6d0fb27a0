#include "platform/kits/AdKitAd.h"

#include <algorithm>
#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKits.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace {

constexpr CGFloat kTitleHeight = 20;

const Value& nullValue() {
  static const Value none;
  return none;
}

}  // namespace

std::shared_ptr<AdKitAd> AdKitAd::make(AdNetwork network, AdKind kind) {
  auto ad = std::make_shared<AdKitAd>(network, kind);
  if (ad->view_) ad->view_->addGestureRecognizer(UITapGestureRecognizer::create(ad, &AdKitAd::tapped));
  AdKits::shared().remember(ad);
  return ad;
}

AdKitAd::AdKitAd(AdNetwork network, AdKind kind) : network_(network), kind_(kind) {
  if (kind == AdKind::Banner || kind == AdKind::Splash) view_ = UIView::create();
}

void AdKitAd::set(const std::string& key, Value value) { settings_[key] = std::move(value); }

const Value& AdKitAd::setting(const std::string& key) const {
  const auto found = settings_.find(key);
  return found == settings_.end() ? nullValue() : *found;
}

void AdKitAd::load() {
  record("load");
  ready_ = false;
  AdKits::shared().serve(*this);
}

std::string AdKitAd::content() const { return creatives_.empty() ? "" : creatives_.front()->inMobiContent().dump(); }

void AdKitAd::present(const std::shared_ptr<UIViewController>& controller) {
  record("present");
  if (!controller || !ready_ || creatives_.empty()) return;
  // Drawn once presented, when it has the screen's size.
  const auto overlay = UIView::create(controller->view()->bounds());
  controller->presentOverlay(overlay);
  overlay->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
  drawInto(*overlay, *creatives_.front());
  auto close = UIButton::buttonWithType(UIButtonType::Custom);
  close->setFrame(CGRect::make(overlay->bounds().size.width - 60, 20, 50, 30));
  close->setTitle("关闭", UIControlStateNormal);
  // A shown interstitial lives until it is closed or its presenter is dismissed, as a presented
  // screen does, also when its owner lets it go meanwhile: the view tree holds the overlay, the
  // overlay's button the ad.
  close->addTarget(UIControlEventTouchUpInside, [ad = shared_from_this()](UIControl&) { ad->dismiss(); });
  overlay->addSubview(close);
  overlay->addGestureRecognizer(UITapGestureRecognizer::create(shared_from_this(), &AdKitAd::tapped));
  overlay_ = overlay;
  for (const auto& tracker : creatives_.front()->trackers) AdKits::shared().pingTracker(tracker);
}

void AdKitAd::dismiss() {
  const auto overlay = overlay_.lock();
  if (!overlay) return;
  overlay->removeFromSuperview();
  overlay_.reset();
  ready_ = false;
  callBack(AdKitCallback::WillDismissScreen);
  callBack(AdKitCallback::DidDismissScreen);
}

void AdKitAd::attach(const std::shared_ptr<const AdCreative>& creative, const std::shared_ptr<UIView>& view) {
  record("attach");
  const auto ad = shown(creative);
  if (!ad || !view) return;
  for (const auto& tracker : ad->trackers) AdKits::shared().pingTracker(tracker);
  if (network_ != AdNetwork::Baidu || kind_ != AdKind::Native) return;
  // Baidu's native view takes its own taps: the request's click callback, then the landing page.
  view->addGestureRecognizer(UITapGestureRecognizer::create(
      weakBind(shared_from_this(), [ad](AdKitAd& request) { request.clickThrough(*ad); })));
}

void AdKitAd::detach(const std::shared_ptr<UIView>& /*view*/) { record("detach"); }

void AdKitAd::click(const std::shared_ptr<const AdCreative>& creative) {
  record("click");
  if (creative && !creative->landingURL.empty()) AdKits::shared().openLanding(creative->landingURL);
}

void AdKitAd::fill(Creatives creatives) {
  creatives_ = std::move(creatives);
  if (const Value& count = setting("count"); count.is_number_integer()) {
    // A request for none is a request for one, as the networks' clients take it.
    const auto asked = static_cast<size_t>(std::max<long>(count.get<long>(), 1));
    if (creatives_.size() > asked) creatives_.resize(asked);
  }
  ready_ = true;
  if (view_ && !creatives_.empty()) drawInto(*view_, *creatives_.front());
  callBack(loadedCallback());
  if (kind_ != AdKind::Splash) return;
  // A splash closes itself once it has been seen.
  RunLoop::main().after(kSplashSeconds,
                        weakBind(shared_from_this(), [](AdKitAd& ad) { ad.callBack(AdKitCallback::WillClose); }));
}

void AdKitAd::noFill(std::string reason) {
  failureDescription_ = std::move(reason);
  creatives_.clear();
  ready_ = false;
  callBack(failedCallback());
}

void AdKitAd::callBack(AdKitCallback callback) {
  const auto self = shared_from_this();
  if (const auto delegate = delegate_.lock()) delegate->adKitDidCallBack(*this, callback);
}

// A tap on the drawn ad: the network's click callback, then, when the ad has a landing page, its
// leave callback just before the page opens outside the app. The owner may let the ad go inside a
// callback.
void AdKitAd::tapped() {
  if (creatives_.empty()) return;
  const auto shownAd = creatives_.front();
  clickThrough(*shownAd);
}

void AdKitAd::clickThrough(const AdCreative& creative) {
  const auto self = shared_from_this();
  const std::string landing = creative.landingURL;
  if (const auto callback = clickCallback()) callBack(*callback);
  if (landing.empty()) return;
  if (const auto callback = leaveCallback()) callBack(*callback);
  AdKits::shared().openLanding(landing);
}

std::shared_ptr<const AdCreative> AdKitAd::shown(const std::shared_ptr<const AdCreative>& creative) const {
  if (creative) return creative;
  const bool oneAd = network_ == AdNetwork::InMobi && kind_ == AdKind::Native;
  return oneAd && !creatives_.empty() ? creatives_.front() : nullptr;
}

// Google's clients tell a click only by the screen they present or the app they leave for; the
// others tell the click itself first.
std::optional<AdKitCallback> AdKitAd::clickCallback() const {
  if (network_ == AdNetwork::Google) return std::nullopt;
  return AdKitCallback::DidClick;
}

// Google's and InMobi's clients say the app will be left, GDT's that it goes to the background;
// Baidu's say nothing.
std::optional<AdKitCallback> AdKitAd::leaveCallback() const {
  switch (network_) {
    case AdNetwork::Google:
    case AdNetwork::InMobi: return AdKitCallback::WillLeaveApplication;
    case AdNetwork::GDT: return AdKitCallback::AppWillEnterBackground;
    case AdNetwork::Baidu: return std::nullopt;
  }
  return std::nullopt;
}

// Splashes and Baidu banners report a load by showing the ad.
bool AdKitAd::reportsByShowing() const {
  return kind_ == AdKind::Splash || (network_ == AdNetwork::Baidu && kind_ == AdKind::Banner);
}

AdKitCallback AdKitAd::loadedCallback() const {
  return reportsByShowing() ? AdKitCallback::DidShow : AdKitCallback::DidLoad;
}

AdKitCallback AdKitAd::failedCallback() const {
  return reportsByShowing() ? AdKitCallback::DidFailToShow : AdKitCallback::DidFailToLoad;
}

// The kit's own drawing: the ad's picture, whole at its own aspect and centred in the view, with
// its title on a dark band across the picture's top, readable over any picture. The picture's
// place is a plain light box, so that an ad whose picture never came still shows it; the box
// takes the picture's shape when it comes.
void AdKitAd::drawInto(UIView& view, const AdCreative& creative) const {
  for (const auto& subview : std::vector(view.subviews())) subview->removeFromSuperview();
  const CGRect bounds = view.bounds();
  auto image = UIImageView::create();
  image->setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
  image->setContentMode(UIViewContentMode::ScaleAspectFit);
  view.addSubview(image);
  auto title = UILabel::create();
  title->setText("广告 " + creative.title);
  title->setTextColor(UIColor::whiteColor());
  title->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
  view.addSubview(title);
  const auto place = [picture = image.get(), caption = std::weak_ptr<UILabel>(title)](const CGRect& box) {
    picture->setFrame(box);
    if (const auto shown = caption.lock()) shown->setFrame(CGRect::make(box.minX(), box.minY(), box.width(), kTitleHeight));
  };
  place(bounds);
  // The completion runs only while the image view lives.
  image->setImageWithURL(creative.imageURL, nullptr,
                         [place, bounds](const std::shared_ptr<UIImage>& loaded, const std::optional<NSError>&) {
                           if (!loaded) return;
                           place(UIImageView::rectForImage(loaded->size(), bounds, UIViewContentMode::ScaleAspectFit));
                         });
}
