#pragma once

#include <memory>

#include "core/ui/BaseViewController.h"

// The favourites list.
class MyFavViewController : public BaseViewController {
 public:
  static std::shared_ptr<MyFavViewController> create();
  MyFavViewController();
};
