#pragma once

#include <memory>

#include "core/util/BaseViewController.h"

// The channels tab.
class CategoryViewController : public BaseViewController {
 public:
  static std::shared_ptr<CategoryViewController> create();
  CategoryViewController();
};
