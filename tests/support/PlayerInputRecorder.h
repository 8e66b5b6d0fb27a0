/*
 * Stands in for the player screen. Each PlayerInput setter stores its argument in a public field,
 * which a test reads afterwards to see what the opening screen handed over. Fields stay null,
 * empty or unset until their setter runs.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/ui/PlayerDelegate.h"
#include "core/ui/PlayerInput.h"
#include "platform/ui/UIViewController.h"

// An empty screen in the player's place: it keeps what the screen that opens it hands over.
class PlayerInputRecorder : public UIViewController, public PlayerInput {
 public:
  // Made through make_shared, so the recorder can be handed on as a shared controller.
  static std::shared_ptr<PlayerInputRecorder> create() { return std::make_shared<PlayerInputRecorder>(); }

  void setVideoInfo(std::shared_ptr<VideoInfo> info) override { videoInfo = std::move(info); }
  void setSiteInfo(std::shared_ptr<SiteInfo> info) override { siteInfo = std::move(info); }
  void setVideoPlay(std::shared_ptr<VideoPlay> play) override { videoPlay = std::move(play); }
  void setIsLocal(bool local) override { isLocal = local; }
  void setLocalCompleted(bool completed) override { localCompleted = completed; }
  void setSites(std::vector<std::shared_ptr<SiteInfo>> all) override { sites = std::move(all); }
  // Kept weak, so the recorder does not keep the screen that opened it alive.
  void setDelegate(std::weak_ptr<PlayerDelegate> opener) override { delegate = std::move(opener); }

  std::shared_ptr<VideoInfo> videoInfo;
  std::shared_ptr<SiteInfo> siteInfo;
  std::shared_ptr<VideoPlay> videoPlay;
  // Optional, so that a test can tell a flag that was never set from one set to false.
  std::optional<bool> isLocal;
  std::optional<bool> localCompleted;
  std::vector<std::shared_ptr<SiteInfo>> sites;
  std::weak_ptr<PlayerDelegate> delegate;
};
