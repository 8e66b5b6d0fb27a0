#pragma once

#include <memory>

#include "core/ui/BaseViewController.h"

// The search screen.
class SearchViewController : public BaseViewController {
 public:
  static std::shared_ptr<SearchViewController> create();
  SearchViewController();
};
