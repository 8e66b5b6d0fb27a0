#pragma once

#include <functional>
#include <memory>
#include <vector>

class UIView;

// A one-tap recogniser. Its actions run once per tap that reaches its view (see ViewDriver for
// how taps are routed); each action gets the recogniser, whose view() tells where it sits.
// Capture the receiver weakly: the recogniser lives as long as its view.
class UITapGestureRecognizer {
 public:
  using Action = std::function<void(UITapGestureRecognizer& recognizer)>;

  static std::shared_ptr<UITapGestureRecognizer> create(Action action);
  explicit UITapGestureRecognizer(Action action);

  void addTarget(Action action);
  std::shared_ptr<UIView> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Delivery of a recognised tap (called by the touch routing).
  void recognize();

 private:
  friend class UIView;

  std::vector<Action> actions_;
  std::weak_ptr<UIView> view_;
  bool enabled_ = true;
};
