#pragma once

#include <memory>

#include "core/ui/BaseViewController.h"

// The settings tab.
class SettingViewController : public BaseViewController {
 public:
  static std::shared_ptr<SettingViewController> create();
  SettingViewController();
};
