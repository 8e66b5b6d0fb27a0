/*
 * Keeps the shown alerts and action sheets as shared pointers, newest at the back. push, answer
 * and reset change the vector, then ask the key window to redraw. answerAt and the title form of
 * answer resolve to an index and go through answer(long), the only path that delivers an answer.
 */
#include "platform/ui/AlertStack.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

AlertStack& AlertStack::shared() {
  static AlertStack stack;
  return stack;
}

void AlertStack::push(std::shared_ptr<AlertPresentation> presentation) {
  MainThread::assertCurrent();
  // A null presentation, or one already shown, is ignored, so the same presentation is never
  // stacked twice.
  if (!presentation || contains(presentation.get())) return;
  shown_.push_back(std::move(presentation));
  showChanged();
}

void AlertStack::showChanged() const {
  // Without a key window nothing repaints, but the stack has still changed.
  if (const auto window = UIApplication::sharedApplication().keyWindow()) window->setNeedsDisplay();
}

bool AlertStack::contains(const AlertPresentation* presentation) const {
  return std::any_of(shown_.begin(), shown_.end(), [presentation](const auto& shown) { return shown.get() == presentation; });
}

template <class T>
std::vector<std::shared_ptr<T>> AlertStack::visible() const {
  std::vector<std::shared_ptr<T>> found;
  for (const auto& shown : shown_) {
    // dynamic_pointer_cast keeps only the presentations of type T, in stack order, so the oldest
    // comes first.
    if (auto match = std::dynamic_pointer_cast<T>(shown)) found.push_back(std::move(match));
  }
  return found;
}

std::vector<std::shared_ptr<UIAlertView>> AlertStack::visibleAlerts() const { return visible<UIAlertView>(); }

std::vector<std::shared_ptr<UIActionSheet>> AlertStack::visibleActionSheets() const { return visible<UIActionSheet>(); }

std::shared_ptr<AlertPresentation> AlertStack::top() const { return shown_.empty() ? nullptr : shown_.back(); }

bool AlertStack::answer(long buttonIndex) {
  if (shown_.empty()) return false;
  // Copied rather than referenced, so the presentation outlives pop_back and its own deliverAnswer
  // call.
  auto presentation = shown_.back();
  if (buttonIndex < 0 || buttonIndex >= presentation->buttons().count()) return false;
  // Off the stack first: the answer may show the next alert.
  shown_.pop_back();
  showChanged();
  presentation->deliverAnswer(buttonIndex);
  return true;
}

bool AlertStack::answerAt(CGPoint point, const CGSize& screen) {
  if (shown_.empty()) return false;
  for (const auto& [index, rect] : shown_.back()->buttonPlaces(screen)) {
    // The first place containing the point wins, and its index still goes through answer's range
    // check.
    if (rect.contains(point)) return answer(index);
  }
  return false;
}

bool AlertStack::answer(const std::string& buttonTitle) {
  if (shown_.empty()) return false;
  const auto index = shown_.back()->buttons().indexOf(buttonTitle);
  return index && answer(*index);
}

void AlertStack::reset() {
  // Destroyed outside the member, in case a presentation's destructor shows another one.
  auto dropped = std::move(shown_);
  // A moved-from vector is valid but unspecified, so it is cleared before it is used again.
  shown_.clear();
  showChanged();
}
