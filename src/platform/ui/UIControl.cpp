/*
 * Implements control state, target-action dispatch and observers of the enabled flag. Each state
 * setter stores its flag through setDrawnValue and then calls stateDidChange, even when the value
 * did not change. Only setEnabled also checks for a change before it tells its observers. Dispatch
 * walks a copy of the target list, so actions may add or remove targets while it runs.
 */
#include "platform/ui/UIControl.h"

#include <algorithm>
#include <utility>

std::shared_ptr<UIControl> UIControl::create(const CGRect& frame) { return std::make_shared<UIControl>(frame); }

UIControl::UIControl(const CGRect& frame) : UIView(frame) {}

void UIControl::setEnabled(bool enabled) {
  const bool changed = enabled_ != enabled;
  setDrawnValue(enabled_, enabled);
  stateDidChange();
  if (!changed) return;
  // A copy: an observer may add or remove observers.
  const auto observers = enabledObservers_;
  for (const auto& [token, observer] : observers) observer(*this);
}

uint64_t UIControl::addEnabledObserver(EnabledObserver observer) {
  // Tokens start at 1 and only grow, so they are never reused and a stale token removes nothing.
  enabledObservers_.emplace_back(++lastObserverToken_, std::move(observer));
  return lastObserverToken_;
}

void UIControl::removeEnabledObserver(uint64_t token) {
  std::erase_if(enabledObservers_, [token](const auto& entry) { return entry.first == token; });
}

void UIControl::setSelected(bool selected) {
  setDrawnValue(selected_, selected);
  stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
  setDrawnValue(highlighted_, highlighted);
  stateDidChange();
}

UIControlState UIControl::state() const {
  // Flags combine: a control that is disabled and selected gives 2 | 4, which is 6.
  UIControlState state = UIControlStateNormal;
  if (!enabled_) state |= UIControlStateDisabled;
  if (selected_) state |= UIControlStateSelected;
  if (highlighted_) state |= UIControlStateHighlighted;
  return state;
}

void UIControl::addTarget(UIControlEvents events, Action action) {
  // An empty event mask or an empty action is ignored.
  if (events == 0 || !action) return;
  targets_.push_back({events, std::move(action)});
}

void UIControl::removeTargetsForControlEvents(UIControlEvents events) {
  // Clears only the given bits, so a target registered for TouchDown and TouchUpInside keeps
  // firing for TouchUpInside after TouchDown is removed.
  for (auto& target : targets_) target.events &= ~events;
  std::erase_if(targets_, [](const Target& target) { return target.events == 0; });
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
  // The sender lives until its actions return, even when one of them removes it from the tree.
  const auto keep = weak_from_this().lock();
  const auto targets = targets_;
  for (const auto& target : targets) {
    if (target.events & events) target.action(*this);
  }
}

bool UIControl::hasActionsForControlEvents(UIControlEvents events) const {
  return std::any_of(targets_.begin(), targets_.end(), [events](const Target& target) { return target.events & events; });
}

void UIControl::touchUpInside() {
  if (!enabled_) return;
  const auto keep = weak_from_this().lock();
  // TouchDown actions see the control highlighted; it is cleared before TouchUpInside, and each
  // setter calls stateDidChange.
  setHighlighted(true);
  sendActionsForControlEvents(UIControlEventTouchDown);
  setHighlighted(false);
  sendActionsForControlEvents(UIControlEventTouchUpInside);
}

std::string UIControl::dumpDescription() const {
  std::string state;
  if (selected_) state += " [selected]";
  if (!enabled_) state += " [disabled]";
  // Drops the leading space, so the result is either empty or something like "[selected]
  // [disabled]".
  return state.empty() ? state : state.substr(1);
}
