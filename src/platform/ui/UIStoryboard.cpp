/*
 * Holds storyboards in a process-wide map by name and, for each storyboard, its scene factories
 * and segue entries. Scenes are made fresh by calling their factory and are handed the storyboard
 * through shared_from_this, so a storyboard must be held by a shared_ptr, as create gives.
 * makeSegue builds a destination through the same instantiation path, and recordPerformed appends
 * to a log for tests.
 */
#include "platform/ui/UIStoryboard.h"

#include "platform/foundation/NSLog.h"
#include "platform/ui/UIViewController.h"

namespace {

std::map<std::string, std::shared_ptr<UIStoryboard>>& registry() {
  // A function-local static is built on first use, so registration from other static initialisers
  // finds it ready.
  static std::map<std::string, std::shared_ptr<UIStoryboard>> storyboards;
  return storyboards;
}

}  // namespace

std::shared_ptr<UIStoryboard> UIStoryboard::create(const std::string& name) {
  return std::make_shared<UIStoryboard>(name);
}

void UIStoryboard::registerStoryboard(const std::shared_ptr<UIStoryboard>& storyboard) {
  // A later storyboard of the same name replaces the earlier one; null is ignored.
  if (storyboard) registry()[storyboard->name()] = storyboard;
}

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(const std::string& name) {
  const auto found = registry().find(name);
  if (found != registry().end()) return found->second;
  NSLog("Could not find a storyboard named '%@'", name);
  return nullptr;
}

void UIStoryboard::resetRegistry() { registry().clear(); }

void UIStoryboard::registerScene(const std::string& identifier, Factory factory) {
  scenes_[identifier] = std::move(factory);
}

void UIStoryboard::registerSegue(const std::string& identifier, UIStoryboardSegueKind kind,
                                 const std::string& destinationScene) {
  segues_[identifier] = {kind, destinationScene};
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
  const auto found = scenes_.find(identifier);
  // A missing entry, an empty factory and a factory returning null all end in the same log line
  // and null.
  auto controller = found == scenes_.end() || !found->second ? nullptr : found->second();
  if (!controller) {
    NSLog("Storyboard (%@) doesn't contain a view controller with identifier '%@'", name_, identifier);
    return nullptr;
  }
  controller->setStoryboard(shared_from_this());
  return controller;
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() {
  return instantiateViewControllerWithIdentifier(initialScene_);
}

std::unique_ptr<UIStoryboardSegue> UIStoryboard::makeSegue(const std::string& identifier,
                                                           const std::shared_ptr<UIViewController>& source) {
  const auto found = segues_.find(identifier);
  // An unknown segue returns null without a log; an unknown destination scene logs through
  // instantiation.
  if (found == segues_.end()) return nullptr;
  auto destination = instantiateViewControllerWithIdentifier(found->second.destination);
  if (!destination) return nullptr;
  return std::make_unique<UIStoryboardSegue>(identifier, found->second.kind, source, std::move(destination));
}

void UIStoryboard::recordPerformed(const UIStoryboardSegue& segue, const std::any& sender) {
  // The record holds source and destination weakly, so it keeps neither controller alive.
  performed_.push_back({segue.identifier(), segue.sourceViewController(), segue.destinationViewController(), sender});
}
