#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/kits/AdCreative.h"
#include "platform/kits/AdKitDelegate.h"
#include "platform/kits/AdNetwork.h"

class UIView;
class UIViewController;

// One ad object of a network's kit: a banner view, an interstitial, a native request or a splash.
// It keeps what the app gave it (settings and operations, in order, for tests), asks AdKits for
// its ad on load and tells its delegate (held weakly) each callback. A callback may come inside
// load(), as the networks' clients may. A tap on an ad the kit draws (a banner's or a splash's
// view, a shown interstitial) is the network's click: its callbacks, then its landing page through
// AdKits. A fill hands over at most "count" ads when the app set one. Main thread only.
class AdKitAd : public std::enable_shared_from_this<AdKitAd> {
 public:
  using Creatives = std::vector<std::shared_ptr<const AdCreative>>;
  // How long a filled splash shows before it closes itself.
  static constexpr double kSplashSeconds = 3;

  // A new ad, known to AdKits for as long as it lives.
  static std::shared_ptr<AdKitAd> make(AdNetwork network, AdKind kind);
  AdKitAd(AdNetwork network, AdKind kind);

  AdNetwork network() const { return network_; }
  AdKind kind() const { return kind_; }

  // What the app set, by the kit's own names ("placeid", "appkey", "count", "location", ...).
  void set(const std::string& key, Value value);
  // Null when never set.
  const Value& setting(const std::string& key) const;
  void setDelegate(const std::shared_ptr<AdKitDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<AdKitDelegate> delegate() const { return delegate_.lock(); }
  void clearDelegate() { delegate_.reset(); }
  // A banner's or a splash's view, made with the ad; the kit draws its ad into it.
  const std::shared_ptr<UIView>& view() const { return view_; }

  void load();
  bool isReady() const { return ready_; }
  const Creatives& creatives() const { return creatives_; }
  // An InMobi native's content: the first ad's content as JSON text; empty before a fill.
  std::string content() const;

  // An interstitial presented over the screen on the controller's behalf; its close button
  // dismisses it.
  void present(const std::shared_ptr<UIViewController>& controller);
  // A native ad's impression in a view (attach, bind, track) and its click. An InMobi native is
  // one ad: its view is attached and clicked without a creative and stands for the first. A Baidu
  // native's view takes its own taps from then on, each the network's click.
  void attach(const std::shared_ptr<const AdCreative>& creative, const std::shared_ptr<UIView>& view);
  void detach(const std::shared_ptr<UIView>& view);
  void click(const std::shared_ptr<const AdCreative>& creative);

  // The kit's answers (tests script them through AdKits): a fill makes the ad ready and sends the
  // network's loaded callback, a no-fill its failure callback.
  void fill(Creatives creatives);
  // The reason is the kit's error description, kept for the failure's callback to read.
  void noFill(std::string reason = kNoAdReason);
  static constexpr const char* kNoAdReason = "no ad to show";
  const std::string& failureDescription() const { return failureDescription_; }
  // Sends the callback to the delegate, when there is one; the ad lives through the call.
  void callBack(AdKitCallback callback);

  // Test API: every operation asked of the ad, in order ("load", "present", "attach", "click", ...).
  const std::vector<std::string>& operations() const { return operations_; }

 private:
  void record(std::string operation) { operations_.push_back(std::move(operation)); }
  bool reportsByShowing() const;
  AdKitCallback loadedCallback() const;
  AdKitCallback failedCallback() const;
  void drawInto(UIView& view, const AdCreative& creative) const;
  void dismiss();
  void tapped();
  // A tap on a shown ad: the click callback, then the leave callback and the landing page.
  void clickThrough(const AdCreative& creative);
  std::shared_ptr<const AdCreative> shown(const std::shared_ptr<const AdCreative>& creative) const;
  std::optional<AdKitCallback> clickCallback() const;
  std::optional<AdKitCallback> leaveCallback() const;

  AdNetwork network_;
  AdKind kind_;
  Value settings_ = Value::object();
  std::weak_ptr<AdKitDelegate> delegate_;
  std::shared_ptr<UIView> view_;
  std::weak_ptr<UIView> overlay_;
  Creatives creatives_;
  bool ready_ = false;
  std::string failureDescription_;
  std::vector<std::string> operations_;
};
