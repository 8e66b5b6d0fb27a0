#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/WeakCallback.h"
#include "platform/ui/UIView.h"

using UIControlEvents = unsigned;
inline constexpr UIControlEvents UIControlEventTouchDown = 1u << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1u << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1u << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1u << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1u << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1u << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1u << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1u << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1u << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1u << 12;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1u << 17;

// Bit flags; Normal is no flag at all.
using UIControlState = unsigned;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1u << 0;
inline constexpr UIControlState UIControlStateDisabled = 1u << 1;
inline constexpr UIControlState UIControlStateSelected = 1u << 2;

// A view that sends target-actions for control events. Actions are std::function slots, run in
// the order they were added, each with the control as sender. Setting a state from code fires
// nothing; only a simulated touch (ViewDriver) or sendActionsForControlEvents() does.
class UIControl : public UIView {
 public:
  using Action = std::function<void(UIControl& sender)>;

  static std::shared_ptr<UIControl> create(const CGRect& frame = {});
  explicit UIControl(const CGRect& frame = {});

  bool isEnabled() const { return enabled_; }
  // A change of the value tells the "enabled" observers, also when the control makes it itself.
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The combined state flags (disabled, selected, highlighted).
  UIControlState state() const;

  // The action runs for each of the events given. It is held as long as the control: a receiver
  // goes through one of the two forms below.
  void addTarget(UIControlEvents events, Action action);
  // Target-action with the receiver held weakly: the member (without arguments, or with the
  // sender) or the callback runs while the receiver lives, and nothing once it is gone.
  template <class T, MemberFunction Member>
  void addTarget(const std::shared_ptr<T>& receiver, Member member, UIControlEvents events) {
    addTarget(events, weakBind(receiver, member));
  }
  template <class T>
  void addTarget(const std::shared_ptr<T>& receiver, UIControlEvents events,
                 std::type_identity_t<std::function<void(T& receiver, UIControl& sender)>> callback) {
    if (callback) addTarget(events, weakBind(receiver, std::move(callback)));
  }
  // Drops every action registered for any of these events.
  void removeTargetsForControlEvents(UIControlEvents events);
  // The actions of any of the events, in the order they were added.
  void sendActionsForControlEvents(UIControlEvents events);
  bool hasActionsForControlEvents(UIControlEvents events) const;

  // Key-value observation of "enabled": the observer runs after each change of the value, with the
  // control, and may change the value again from inside. The token removes it; removing twice is
  // harmless.
  using EnabledObserver = std::function<void(UIControl& control)>;
  uint64_t addEnabledObserver(EnabledObserver observer);
  template <class T, MemberFunction Member>
  uint64_t addEnabledObserver(const std::shared_ptr<T>& receiver, Member member) {
    return addEnabledObserver(EnabledObserver(weakBind(receiver, member)));
  }
  void removeEnabledObserver(uint64_t token);

  // A finger down and up inside: TouchDown, then TouchUpInside, highlighted in between. Nothing
  // when the control is disabled. (Visibility and interaction are the hit-test's business.) A
  // control whose value a tap changes (a switch) adds that after the base's events.
  virtual void touchUpInside();

  std::string dumpDescription() const override;

 protected:
  // After any change of the state flags, so that a subclass can show the state's values.
  virtual void stateDidChange() {}

 private:
  struct Target {
    UIControlEvents events;
    Action action;
  };

  bool enabled_ = true;
  uint64_t lastObserverToken_ = 0;
  std::vector<std::pair<uint64_t, EnabledObserver>> enabledObservers_;
  bool selected_ = false;
  bool highlighted_ = false;
  std::vector<Target> targets_;
};
