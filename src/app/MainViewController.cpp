/*
 * The tab shell gives each tab its icons and selected title colour when it loads, then drops the
 * local tab in review mode. It reads its switches through AppContext::current(), so the context
 * must be installed before the view loads.
 */
#include "app/MainViewController.h"

#include <string>

#include "core/context/AppContext.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITabBarItem.h"

namespace {

// AlwaysOriginal stops the tab bar from tinting the icon. A missing image gives null, so that tab
// shows no image.
std::shared_ptr<UIImage> originalImage(const std::string& name) {
  auto image = UIImage::imageNamed(name);
  return image ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal) : nullptr;
}

}  // namespace

std::shared_ptr<MainViewController> MainViewController::create() { return std::make_shared<MainViewController>(); }

void MainViewController::viewDidLoad() {
  UITabBarController::viewDidLoad();
  const auto& tabs = viewControllers();
  // The selected title colour is RGB 187, 167, 63, scaled by 255 into the 0 to 1 range.
  const TextAttributes selectedTitle{UIColor::colorWithRed(187 / 255.0, 167 / 255.0, 63 / 255.0, 1), std::nullopt};
  // The loop stops at whichever is shorter, the tabs or kTabImageNames, so a shell with extra tabs
  // never reads past the four names.
  for (size_t index = 0; index < tabs.size() && index < kTabCount; ++index) {
    const auto& item = tabs[index]->tabBarItem();
    const std::string name = kTabImageNames[index];
    item->setImage(originalImage(name));
    item->setSelectedImage(originalImage(name + "_cur"));
    item->setTitleTextAttributes(selectedTitle, UIControlStateSelected);
  }
  // Styling happens before removal, so the images still match their original indices. With four
  // tabs, removing index 2 leaves home, channels and settings.
  if (AppContext::current()->inReview() && tabs.size() > kLocalTabIndex) {
    auto kept = tabs;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(kLocalTabIndex));
    setViewControllers(std::move(kept));
  }
}

// Rotation is off while the player is open, and the shell itself only ever allows portrait.
bool MainViewController::shouldAutorotate() const { return !AppContext::current()->inPlayer(); }

UIInterfaceOrientationMask MainViewController::supportedInterfaceOrientations() const {
  return UIInterfaceOrientationMaskPortrait;
}
