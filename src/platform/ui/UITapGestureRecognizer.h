#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/WeakCallback.h"

class UIView;

// A one-tap recogniser. Its actions run once per tap that reaches its view (see ViewDriver for
// how taps are routed); each action gets the recogniser, whose view() tells where it sits.
// The recogniser lives as long as its view and holds its actions as long: a receiver goes through
// the receiver-and-member forms, which hold it weakly.
class UITapGestureRecognizer {
 public:
  using Action = std::function<void(UITapGestureRecognizer& recognizer)>;

  static std::shared_ptr<UITapGestureRecognizer> create(Action action);
  // With a receiver (here and in addTarget): the member, without arguments or with the recogniser,
  // runs while the receiver lives, and nothing once it is gone.
  template <class T, MemberFunction Member>
  static std::shared_ptr<UITapGestureRecognizer> create(const std::shared_ptr<T>& receiver, Member member) {
    return create(weakBind(receiver, member));
  }
  explicit UITapGestureRecognizer(Action action);

  void addTarget(Action action);
  template <class T, MemberFunction Member>
  void addTarget(const std::shared_ptr<T>& receiver, Member member) {
    addTarget(weakBind(receiver, member));
  }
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
