#pragma once

#include <memory>

#include "core/ui/BaseViewController.h"

// The in-app web page.
class WebViewController : public BaseViewController {
 public:
  static std::shared_ptr<WebViewController> create();
  WebViewController();
};
