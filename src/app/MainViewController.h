#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "platform/ui/UITabBarController.h"

// The tab shell: home, channels, local library and settings, each a navigation controller with
// its screen as root (AppStoryboard builds them). It reads the switches from the app's context.
class MainViewController : public UITabBarController {
 public:
  static constexpr size_t kTabCount = 4;
  static constexpr size_t kLocalTabIndex = 2;
  // Tab images by index; each selected image is the name followed by "_cur".
  static constexpr std::array<const char*, kTabCount> kTabImageNames{"home", "list", "local", "setting"};

  static std::shared_ptr<MainViewController> create();

  // Sets the tab images and selected title colour, then leaves out the local tab in review mode.
  void viewDidLoad() override;
  bool shouldAutorotate() const override;
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
};
