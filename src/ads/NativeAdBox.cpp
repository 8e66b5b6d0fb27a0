/*
 * Shows one native ad box at a time and reacts to what that box reports. show builds and fills a
 * CustomInterstitial, drops any earlier box, stores the new one in current_ and schedules present
 * after delay_. present checks that the box is still current_ and that the owner allows it. The
 * box reports clicks and closes back here, and only a close from current_ reaches the owner's
 * closed callback.
 */
#include "ads/NativeAdBox.h"

#include <utility>

#include "ads/AdHandle.h"
#include "ads/CustomInterstitial.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/WeakCallback.h"

NativeAdBox::NativeAdBox(double delay, std::function<bool()> mayPresent, std::function<void()> closed)
    : delay_(delay), mayPresent_(std::move(mayPresent)), closed_(std::move(closed)) {}

void NativeAdBox::show(const std::shared_ptr<UIViewController>& host, AdHandle& handle,
                       const std::shared_ptr<AdKitAd>& native, int64_t type,
                       const std::function<void(CustomInterstitial&)>& fill) {
  // The close size comes from the handle's current ad config and is narrowed to float for the
  // interstitial.
  auto box = CustomInterstitial::initWithRootViewController(host, static_cast<float>(handle.currentAdConfig().close_size));
  // The box reports back to this object, so its clicks and closes arrive at the two delegate
  // methods below.
  box->setDelegate(shared_from_this());
  box->setAdHandle(handle.shared_from_this());
  box->setNativeAdType(type);
  box->prepare();
  box->setNative(native);
  // The fill runs after prepare and setNative, so it works on a box that already holds its result,
  // and before the old box leaves.
  fill(*box);
  // The old box loses its delegate here, so a late close from it cannot clear the new current_.
  drop();
  current_ = box;
  // The lambda keeps only a weak reference, so a box replaced or freed before the delay ends is
  // not kept alive.
  RunLoop::main().after(delay_, weakBind(shared_from_this(), [shown = std::weak_ptr<CustomInterstitial>(box)](NativeAdBox& self) {
                          self.present(shown);
                        }));
}

void NativeAdBox::present(const std::weak_ptr<CustomInterstitial>& box) {
  const auto shown = box.lock();
  // If A is shown and then B within the delay, A's turn finds A gone or not equal to current_, so
  // only B can appear.
  if (!shown || shown != current_ || !mayPresent_()) return;
  shown->presentAdView();
}

void NativeAdBox::drop() {
  if (!current_) return;
  current_->removeFromSuperview();
  current_->setDelegate(nullptr);
  current_.reset();
}

// Unlike drop, the box stays in its superview and keeps this object as its delegate.
void NativeAdBox::forget() { current_.reset(); }

void NativeAdBox::customInterstitialDidClick(CustomInterstitial& interstitial) {
  // The click report needs a live handle, but the landing page opens either way.
  if (const auto handle = interstitial.adHandle()) handle->reportClick();
  interstitial.openInMobiLanding();
}

void NativeAdBox::customInterstitialDidClose(CustomInterstitial& interstitial) {
  // A close from a box that is no longer current_ is ignored, so closed_ runs once for each
  // current box.
  if (current_.get() != &interstitial) return;
  current_.reset();
  closed_();
}
