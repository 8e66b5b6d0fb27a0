#pragma once

#include <memory>

#include "core/ui/BaseViewController.h"

// The channels tab.
class CategoryViewController : public BaseViewController {
 public:
  static std::shared_ptr<CategoryViewController> create();
  CategoryViewController();
};
