#pragma once

#include <memory>

#include "core/util/BaseViewController.h"

// The home tab.
class HomeViewController : public BaseViewController {
 public:
  static std::shared_ptr<HomeViewController> create();
  HomeViewController();
};
