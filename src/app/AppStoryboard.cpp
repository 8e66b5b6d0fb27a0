/*
 * Builds the "Main" storyboard as a table of scene names, each mapped to a factory that makes a
 * fresh screen, plus a table of segue names, each mapped to a destination scene and a push or
 * modal kind. The main scene's factory builds the tab shell out of four of the other scenes.
 * registerMain has to run before the initial view controller is instantiated, and it registers the
 * storyboard only after every scene and segue is in place.
 */
#include "app/AppStoryboard.h"

#include "app/MainViewController.h"
#include "browse/CategoryViewController.h"
#include "browse/DetailIntroViewController.h"
#include "browse/DetailViewController.h"
#include "browse/HomeViewController.h"
#include "browse/ListViewController.h"
#include "browse/SearchHistoryViewController.h"
#include "browse/SearchViewController.h"
#include "browse/WebViewController.h"
#include "library/LocalViewController.h"
#include "platform/ui/UINavigationController.h"
#include "play/PlayerViewController.h"
#include "user/AboutUsViewController.h"
#include "user/CacheConfigViewController.h"
#include "user/MyFavViewController.h"
#include "user/SettingViewController.h"
#include "user/ViewHistoryViewController.h"

namespace {

// A tab: its screen as the root of a navigation controller that shows the screen's tab item.
std::shared_ptr<UIViewController> tab(UIStoryboard& storyboard, const char* scene) {
  // The navigation controller takes the root screen's tab item, so the tab bar shows the screen's
  // own title and image rather than the navigation controller's item.
  auto root = storyboard.instantiateViewControllerWithIdentifier(scene);
  auto navigation = UINavigationController::create(root);
  navigation->setTabBarItem(root->tabBarItem());
  return navigation;
}

}  // namespace

std::shared_ptr<UIStoryboard> AppStoryboard::registerMain() {
  auto storyboard = UIStoryboard::create(kName);
  // The registry owns the storyboard; its factories must not.
  std::weak_ptr<UIStoryboard> weak = storyboard;
  // If the storyboard is already gone when the main scene is asked for, the factory returns null
  // instead of a shell.
  storyboard->registerScene(kMainScene, [weak]() -> std::shared_ptr<UIViewController> {
    auto board = weak.lock();
    if (!board) return nullptr;
    auto shell = MainViewController::create();
    // The tab order has to match MainViewController: images are set by index, and index 2, the
    // local tab, is the one dropped in review mode.
    shell->setViewControllers({tab(*board, kHomeScene), tab(*board, kCategoryScene), tab(*board, kLocalScene),
                               tab(*board, kSettingScene)});
    return shell;
  });
  // Every scene factory except the main one makes a new screen on each call and keeps no state.
  storyboard->registerScene(kHomeScene, [] { return HomeViewController::create(); });
  storyboard->registerScene(kCategoryScene, [] { return CategoryViewController::create(); });
  storyboard->registerScene(kLocalScene, [] { return LocalViewController::create(); });
  storyboard->registerScene(kSettingScene, [] { return SettingViewController::create(); });
  storyboard->registerScene(kDetailScene, [] { return DetailViewController::create(); });
  storyboard->registerScene(kSearchScene, [] { return SearchViewController::create(); });
  storyboard->registerScene(kFavoriteScene, [] { return MyFavViewController::create(); });
  storyboard->registerScene(kViewHistoryScene, [] { return ViewHistoryViewController::create(); });
  storyboard->registerScene(kAboutUsScene, [] { return AboutUsViewController::create(); });
  storyboard->registerScene(kCacheConfigScene, [] { return CacheConfigViewController::create(); });
  storyboard->registerScene(kListScene, [] { return ListViewController::create(); });
  storyboard->registerScene(kSearchHistoryScene, [] { return SearchHistoryViewController::create(); });
  storyboard->registerScene(kIntroScene, [] { return DetailIntroViewController::create(); });
  // The web page is wrapped in its own navigation controller, so the modal "toWeb" segue presents
  // the controller, not the bare page.
  storyboard->registerScene(kWebScene, [] { return UINavigationController::create(WebViewController::create()); });
  storyboard->registerScene(kPlayerScene, [] { return PlayerViewController::create(); });
  // instantiateInitialViewController on this storyboard therefore builds the tab shell.
  storyboard->setInitialScene(kMainScene);
  // Push segues go onto the current navigation stack and Modal ones are presented over it.
  // "toFavorite" and "Setting2MyFav" both lead to the favourites scene, and the cache config scene
  // has no segue.
  storyboard->registerSegue("toDetail", UIStoryboardSegueKind::Push, kDetailScene);
  storyboard->registerSegue("toSearch", UIStoryboardSegueKind::Push, kSearchScene);
  storyboard->registerSegue("toFavorite", UIStoryboardSegueKind::Push, kFavoriteScene);
  storyboard->registerSegue("toListView", UIStoryboardSegueKind::Push, kListScene);
  storyboard->registerSegue("toIntro", UIStoryboardSegueKind::Push, kIntroScene);
  storyboard->registerSegue("Setting2SearchHistory", UIStoryboardSegueKind::Push, kSearchHistoryScene);
  storyboard->registerSegue("toWeb", UIStoryboardSegueKind::Modal, kWebScene);
  storyboard->registerSegue("Setting2ViewHistory", UIStoryboardSegueKind::Push, kViewHistoryScene);
  storyboard->registerSegue("Setting2MyFav", UIStoryboardSegueKind::Push, kFavoriteScene);
  storyboard->registerSegue("Setting2AboutUs", UIStoryboardSegueKind::Push, kAboutUsScene);
  storyboard->registerSegue("toPlay", UIStoryboardSegueKind::Modal, kPlayerScene);
  // Registration comes last, so a lookup by kName always finds a storyboard with every scene and
  // segue present.
  UIStoryboard::registerStoryboard(storyboard);
  return storyboard;
}
