#pragma once

#include <memory>
#include <string>

#include "core/ui/BaseViewController.h"
#include "platform/ui/UILabel.h"

// A fixed page about the app: its version, a disclaimer, an introduction and a contact line, with
// the bundle's display name in them. It asks nothing of the network and reports no page view.
class AboutUsViewController : public BaseViewController {
 public:
  static std::shared_ptr<AboutUsViewController> create();
  AboutUsViewController() = default;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The three paragraphs, each placeholder filled with the display name.
  static std::string introduction(const std::string& displayName);

  const std::shared_ptr<UILabel>& title1() const { return title1_; }
  const std::shared_ptr<UILabel>& title2() const { return title2_; }
  const std::shared_ptr<UILabel>& title3() const { return title3_; }
  const std::shared_ptr<UILabel>& content1() const { return content1_; }
  const std::shared_ptr<UILabel>& content2() const { return content2_; }
  const std::shared_ptr<UILabel>& lb_version() const { return lbVersion_; }
  const std::shared_ptr<UILabel>& lb_version_desc() const { return lbVersionDesc_; }

 private:
  void viewsetup();
  void layoutPage();

  std::shared_ptr<UILabel> title1_;
  std::shared_ptr<UILabel> title2_;
  std::shared_ptr<UILabel> title3_;
  std::shared_ptr<UILabel> content1_;
  std::shared_ptr<UILabel> content2_;
  std::shared_ptr<UILabel> lbVersion_;
  std::shared_ptr<UILabel> lbVersionDesc_;
};
