#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ui/DetailInput.h"
#include "platform/ui/UIViewController.h"

// An empty screen in the detail screen's place: it keeps the title id the opening screen hands over.
class DetailInputRecorder : public UIViewController, public DetailInput {
 public:
  static std::shared_ptr<DetailInputRecorder> create() { return std::make_shared<DetailInputRecorder>(); }

  void setVid(std::string id) override { vid = std::move(id); }

  std::optional<std::string> vid;
};
