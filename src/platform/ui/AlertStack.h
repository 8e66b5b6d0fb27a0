#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertPresentation.h"

class UIAlertView;
class UIActionSheet;

// The alerts and action sheets on screen, oldest first. Each is kept alive while shown. Several
// may be shown at once; only the newest one can be answered, and answering it takes it off so the
// one below becomes answerable. A change of what is shown tells the key window to paint again.
// Main thread only.
class AlertStack {
 public:
  static AlertStack& shared();

  void push(std::shared_ptr<AlertPresentation> presentation);
  bool contains(const AlertPresentation* presentation) const;

  // Test API. The shown alerts and action sheets, oldest first; the newest of all, or null.
  std::vector<std::shared_ptr<UIAlertView>> visibleAlerts() const;
  std::vector<std::shared_ptr<UIActionSheet>> visibleActionSheets() const;
  std::shared_ptr<AlertPresentation> top() const;
  // A person taps a button of the newest presentation, by index or by title. False (and nothing
  // happens) when nothing is shown or there is no such button.
  bool answer(long buttonIndex);
  bool answer(const std::string& buttonTitle);
  // A finger lands on the point of a screen of that size: the newest presentation's button drawn
  // there answers. False when nothing is shown or no button lies there.
  bool answerAt(CGPoint point, const CGSize& screen);
  // Drops everything shown without answering.
  void reset();

 private:
  AlertStack() = default;

  void showChanged() const;
  template <class T>
  std::vector<std::shared_ptr<T>> visible() const;

  std::vector<std::shared_ptr<AlertPresentation>> shown_;
};
