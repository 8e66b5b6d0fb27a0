#pragma once

#include <memory>

#include "platform/ui/UIStoryboard.h"

// The storyboard "Main": the tab shell as its initial scene, the tab screens, the title detail
// scene, and the segues whose destinations exist.
class AppStoryboard {
 public:
  static constexpr const char* kName = "Main";
  static constexpr const char* kMainScene = "MainView";
  static constexpr const char* kHomeScene = "HomeView";
  static constexpr const char* kCategoryScene = "CategoryView";
  static constexpr const char* kLocalScene = "LocalView";
  static constexpr const char* kSettingScene = "SettingView";
  static constexpr const char* kDetailScene = "DetailView";
  static constexpr const char* kSearchScene = "SearchView";
  static constexpr const char* kFavoriteScene = "MyFavView";
  static constexpr const char* kViewHistoryScene = "ViewHistoryView";
  static constexpr const char* kAboutUsScene = "AboutUsView";
  // No screen opens it.
  static constexpr const char* kCacheConfigScene = "CacheConfigView";
  static constexpr const char* kListScene = "ListView";
  static constexpr const char* kSearchHistoryScene = "SearchHistoryView";
  static constexpr const char* kIntroScene = "DetailIntroView";
  // A navigation controller whose top screen is the in-app web page.
  static constexpr const char* kWebScene = "WebView";
  static constexpr const char* kPlayerScene = "Player";

  // Builds the storyboard, registers it under kName (replacing an earlier one) and returns it.
  static std::shared_ptr<UIStoryboard> registerMain();
};
