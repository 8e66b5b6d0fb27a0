/*
 * Carries a web view's calls to its engine page and the page's reports back to the view's
 * delegate. The page is made by page() at the first load, with the view as its client. Loads,
 * scripts and finger input go to the page. Its reports update the loading flag and the address and
 * are passed on to the delegate. Drawing goes through pictures_, whose redraw callback is
 * refreshPicture.
 */
#include "platform/web/UIWebView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/render/Canvas.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebPage.h"

std::shared_ptr<UIWebView> UIWebView::create(const CGRect& frame) { return std::make_shared<UIWebView>(frame); }

// pictures_ calls refreshPicture when a picture arrives or when a held-back request may go.
UIWebView::UIWebView(const CGRect& frame) : UIView(frame), pictures_([this] { refreshPicture(); }) {}

UIWebView::~UIWebView() = default;

WebPage* UIWebView::page() {
  if (page_) return page_.get();
  auto engine = WebEngine::current();
  if (!engine) return nullptr;
  // The engine is given the view as a weak client, so the page never keeps the view alive.
  page_ = engine->createPage(std::static_pointer_cast<WebPageClient>(sharedFrom(this)));
  return page_.get();
}

std::optional<std::string> UIWebView::userAgent() {
  auto agent = NSUserDefaults::standardUserDefaults()->stringForKey(kUserAgentKey);
  // An empty stored value counts as none, so the engine uses its own agent.
  if (agent && agent->empty()) return std::nullopt;
  return agent;
}

void UIWebView::loadRequest(const std::optional<NSURL>& url) {
  MainThread::assertCurrent();
  if (!url) return;
  // The address is recorded before the page is made, so the dump shows it even without an engine.
  lastAddress_ = url->absoluteString();
  if (auto* target = page()) target->load(url->absoluteString(), userAgent());
}

void UIWebView::loadHTMLString(const std::string& html, const std::optional<NSURL>& baseURL) {
  MainThread::assertCurrent();
  lastAddress_ = baseURL ? baseURL->absoluteString() : "about:blank";
  std::optional<std::string> base;
  if (baseURL) base = baseURL->absoluteString();
  if (auto* target = page()) target->loadHTML(html, base, userAgent());
}

void UIWebView::stopLoading() {
  MainThread::assertCurrent();
  if (page_) page_->stop();
}

void UIWebView::evaluateJavaScript(const std::string& script, EvaluationCompletion completion) {
  MainThread::assertCurrent();
  // The engine's pages may outlive the view (a test's fake keeps them): the view's own lifetime
  // decides whether the answer is still wanted.
  auto answer = [view = weak_from_this(), completion = std::move(completion)](const std::string& result) {
    if (view.lock() && completion) completion(result);
  };
  if (!page_) {
    // Even without a page the answer goes through the main loop, so the completion never runs
    // inside this call; it gets an empty text.
    RunLoop::main().post([answer = std::move(answer)] { answer({}); });
    return;
  }
  page_->evaluate(script, std::move(answer));
}

std::string UIWebView::dumpDescription() const {
  if (lastAddress_.empty()) return "[blank]";
  return lastAddress_ + (loading_ ? " [loading]" : "");
}

void UIWebView::draw(Canvas& canvas) const {
  if (!page_) return;
  const CGRect bounds = this->bounds();
  // Whole pixels to a point keep the page's text sharp; the picture is scaled to the frame anyway.
  drawnScale_ = std::max(1.0, std::round(canvas.pixelScale()));
  if (const auto picture = pictures_.picture(*page_, bounds.size, drawnScale_)) canvas.drawSurface(picture.get(), bounds);
}

void UIWebView::refreshPicture() {
  // drawnScale_ above 0 below means draw has run at least once.
  setNeedsDisplay();
  // Without a painter watching the window (the console's shots), a view drawn before and still on
  // show asks for itself, so that the next shot has the page as it is.
  if (page_ && drawnScale_ > 0 && isShown()) pictures_.picture(*page_, bounds().size, drawnScale_);
}

bool UIWebView::isShown() const {
  if (!window()) return false;
  for (std::shared_ptr<const UIView> view = shared_from_this(); view; view = view->superview()) {
    // An alpha under 0.01 counts as hidden. The walk ends at the root, whose superview is null.
    if (view->isHidden() || view->alpha() < 0.01) return false;
  }
  return true;
}

void UIWebView::fingerTapped(CGPoint point) {
  // With a bounds origin of (0, 100), a tap at (10, 130) clicks the page at (10, 30).
  if (page_) page_->click({point.x - bounds().origin.x, point.y - bounds().origin.y});
}

// A drag from (0, 100) to (0, 60) scrolls by (0, 40), further down the page.
void UIWebView::fingerDragged(CGPoint from, CGPoint to) {
  // The page moves with the finger: its content scrolls the other way.
  if (page_) page_->scrollBy({from.x - to.x, from.y - to.y});
}

bool UIWebView::webPageShouldStartLoad(const std::string& absoluteUrl, UIWebViewNavigationType navigationType) {
  // Holding the view keeps it alive until the method returns, even if the delegate drops the last
  // other reference during its call.
  auto self = sharedFrom(this);
  auto target = delegate_.lock();
  return !target || target->webViewShouldStartLoadWithRequest(*this, absoluteUrl, navigationType);
}

void UIWebView::webPageDidStartLoad() {
  auto self = sharedFrom(this);
  loading_ = true;
  if (auto target = delegate_.lock()) target->webViewDidStartLoad(*this);
}

void UIWebView::webPageDidChangeProgress(double progress) {
  auto self = sharedFrom(this);
  if (auto target = delegate_.lock()) target->webViewDidChangeProgress(*this, progress);
}

void UIWebView::webPageDidFinishLoad() {
  auto self = sharedFrom(this);
  loading_ = false;
  if (auto target = delegate_.lock()) target->webViewDidFinishLoad(*this);
}

void UIWebView::webPageDidFailLoad(const NSError& error) {
  auto self = sharedFrom(this);
  loading_ = false;
  if (auto target = delegate_.lock()) target->webViewDidFailLoadWithError(*this, error);
}

void UIWebView::webPageDidChangeAddress(const std::string& absoluteUrl) {
  // Empty or repeated addresses change nothing and ask for no redraw.
  if (absoluteUrl.empty() || absoluteUrl == lastAddress_) return;
  lastAddress_ = absoluteUrl;
  setNeedsDisplay();
}

void UIWebView::webPageDidChangeContent() {
  // The change is marked first, so the picture() call inside refreshPicture sees it and asks for a
  // snapshot.
  pictures_.pageChanged();
  refreshPicture();
}
