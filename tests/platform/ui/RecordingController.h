#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"

// A screen that writes its life-cycle calls into a shared log ("name.call"), so tests can read
// the order in which containers send them.
class RecordingController : public UIViewController {
 public:
  RecordingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
      : name_(std::move(name)), log_(std::move(log)) {}

  void viewDidLoad() override { record("viewDidLoad"); }
  void viewWillAppear(bool) override { record("willAppear"); }
  void viewDidAppear(bool) override { record("didAppear"); }
  // Notes whether the screen is still in its navigation stack as it leaves.
  void viewWillDisappear(bool) override { record(outOfStack() ? "willDisappear(out)" : "willDisappear"); }
  void viewDidDisappear(bool) override { record(outOfStack() ? "didDisappear(out)" : "didDisappear"); }

 private:
  bool outOfStack() const {
    const auto navigation = navigationController();
    if (!navigation) return false;
    for (const auto& controller : navigation->viewControllers()) {
      if (controller.get() == this) return false;
    }
    return true;
  }
  void record(const std::string& call) { log_->push_back(name_ + "." + call); }

  std::string name_;
  std::shared_ptr<std::vector<std::string>> log_;
};

// Puts a root controller on screen as the window does: its view loaded, then the appear calls.
inline void putOnScreen(UIViewController& root) {
  root.view();
  root.beginAppearanceTransition(true, false);
  root.endAppearanceTransition();
}
