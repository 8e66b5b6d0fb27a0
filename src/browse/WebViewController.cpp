/*
 * Shows one web page under a navigation bar. viewDidLoad builds the close button, the progress bar
 * and the web view, then loads the address that was set before. The web view's delegate is a
 * WebViewProgress component, which passes load events back here and reports progress that drives
 * the bar. The destructor stops the page and clears every delegate link on the web view and the
 * component, so neither calls into the controller after it is gone.
 */
#include "browse/WebViewController.h"

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIProgressView.h"
#include "platform/web/UIWebView.h"
#include "platform/web/WebViewProgress.h"

std::shared_ptr<WebViewController> WebViewController::create() { return std::make_shared<WebViewController>(); }

WebViewController::WebViewController() = default;

WebViewController::~WebViewController() {
  if (webview_) {
    webview_->stopLoading();
    webview_->setDelegate(nullptr);
    webview_->removeFromSuperview();
    webview_.reset();
  }
  if (progressProxy_) {
    progressProxy_->setWebViewProxyDelegate(nullptr);
    progressProxy_->setProgressDelegate(nullptr);
  }
}

void WebViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  setupCloseButton();
  // url_ is taken from urlStr_ only here, so setting urlStr after the view has loaded changes
  // nothing shown.
  url_ = NSURL::URLWithString(urlStr_);
  // Without a navigation controller no bar is made, and the start and progress events then do
  // nothing.
  setupProgressView();

  // Below the navigation bar, so that the page's top is seen.
  webview_ = UIWebView::create(frameBetweenLayoutGuides());
  webview_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  view()->addSubview(webview_);

  auto self = sharedFrom(this);
  progressProxy_ = WebViewProgress::create();
  // The web view reports to the progress component, which passes the web view events on to this
  // controller through the proxy delegate set below.
  webview_->setDelegate(progressProxy_);
  webview_->setScalesPageToFit(true);
  webview_->setContentMode(UIViewContentMode::ScaleToFill);
  webview_->setMultipleTouchEnabled(true);
  progressProxy_->setWebViewProxyDelegate(self);
  progressProxy_->setProgressDelegate(self);

  webview_->loadRequest(url_);
}

void WebViewController::setupCloseButton() {
  closeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  closeButton_->setFrame(CGRect{{0, 0}, {40, 18}});
  closeButton_->setTitle(kCloseTitle, UIControlStateNormal);
  closeButton_->setTitleColor(UIColor::colorWithRed(68 / 255.0, 68 / 255.0, 68 / 255.0, 1), UIControlStateNormal);
  closeButton_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
  closeButton_->addTarget(sharedFrom(this), &WebViewController::btn_close_click, UIControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(UIBarButtonItem::createWithCustomView(closeButton_));
}

void WebViewController::setupProgressView() {
  auto navigation = navigationController();
  if (!navigation) return;
  const auto& bar = navigation->navigationBar();
  const CGRect barFrame = bar->frame();
  progressView_ = UIProgressView::create(
      CGRect{{0, barFrame.size.height - kProgressBarHeight}, {barFrame.size.width, kProgressBarHeight}});
  // The bar stays hidden until the first load starts.
  progressView_->setHidden(true);
  bar->addSubview(progressView_);
}

void WebViewController::btn_close_click() { dismissViewControllerAnimated(true); }

void WebViewController::webViewDidStartLoad(UIWebView& /*webView*/) {
  if (progressView_) progressView_->setHidden(false);
}

void WebViewController::webViewDidFinishLoad(UIWebView& /*webView*/) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  // Sets the cache model to 0 and turns the disk image and offline caches off; synchronize writes
  // this out at once.
  defaults->setInteger(0, kCacheModelKey);
  defaults->setBool(false, kDiskCacheEnabledKey);
  defaults->setBool(false, kOfflineCacheKey);
  defaults->synchronize();
}

void WebViewController::webViewProgressUpdateProgress(WebViewProgress& /*webViewProgress*/, float progress) {
  if (progressView_) progressView_->setProgress(progress, true);
}
