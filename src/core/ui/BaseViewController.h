#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/CommonFunctionView.h"
#include "core/ui/SegueSender.h"
#include "core/ui/VerLayoutButton.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

// The base of every screen of the app: the text-less back item, the bar button looks, a toast, a
// one-button alert, page-view reports and the two share buttons.
class BaseViewController : public UIViewController {
 public:
  static constexpr double kToastDuration = 2.0;
  static constexpr const char* kBackImageName = "nav_icon_back";
  // Toasts of the user's lists when their file cannot take a deletion or being emptied.
  static constexpr const char* kDeleteFailed = "删除失败，无法保存";
  static constexpr const char* kCleanFailed = "清空失败，无法保存";
  // Toast of the settings screens when a setting cannot be stored.
  static constexpr const char* kSettingNotSaved = "设置保存失败";

  // Subclasses call it first.
  void viewDidLoad() override;

  // A system alert with no delegate and only the cancel button.
  void showWarning(const std::string& title, const std::string& message, const std::string& cancelTitle);
  // A text-only toast over `view`, sized to this screen's view, letting taps through; it replaces
  // the toast on screen at once and hides itself after kToastDuration.
  void showHud(const std::string& text, const std::shared_ptr<UIView>& view);

  // A segue with a typed sender: the storyboard carries it as its untyped sender and hands it back
  // to prepareSegue as it was given.
  bool performSegue(const std::string& identifier, SegueSender sender = {});
  virtual void prepareSegue(UIStoryboardSegue& /*segue*/, const SegueSender& /*sender*/) {}
  void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

  // Begin (isEnter) or end of the named page in usage analytics.
  static void logPageView(const std::string& name, bool isEnter);

  // WeChat friend, then WeChat moments.
  static std::vector<std::shared_ptr<VerLayoutButton>> shareArray();
  // Grey 13-point title under the image; the highlighted image only when a name is given.
  static std::shared_ptr<VerLayoutButton> createShareButton(const std::string& normalImage,
                                                            const std::optional<std::string>& highlightedImage,
                                                            const std::string& title);

 protected:
  // Full width between the top and bottom layout guides: where a screen's table stands. The
  // guides are known once the screen sits in its containers (from viewWillAppear on).
  CGRect frameBetweenLayoutGuides();
  // A grouped table between the layout guides, fed and told by the screen, in the screen's view.
  template <class Screen>
  std::shared_ptr<UITableView> addGroupedTable(Screen& screen) {
    auto table = UITableView::create(frameBetweenLayoutGuides(), UITableViewStyle::Grouped);
    const auto self = sharedFrom(&screen);
    table->setDataSource(self);
    table->setDelegate(self);
    CommonFunction::setExtraCellLineHidden(table);
    view()->addSubview(table);
    return table;
  }

 private:
  std::shared_ptr<ProgressHUD> hud_;
};
