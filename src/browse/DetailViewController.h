#pragma once

#include <memory>
#include <string>

#include "core/ui/BaseViewController.h"

// The title detail screen.
class DetailViewController : public BaseViewController {
 public:
  static std::shared_ptr<DetailViewController> create();
  DetailViewController();

  // The title the screen shows; set before its view loads.
  const std::string& vid() const { return vid_; }
  void setVid(std::string vid) { vid_ = std::move(vid); }

 private:
  std::string vid_;
};
