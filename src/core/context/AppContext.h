#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/context/ShareReturnHandler.h"
#include "core/model/Notice.h"
#include "platform/foundation/Value.h"

// What the screens read from and tell the application delegate: the start-up switches, the push
// token, whether the player is on screen, the open player and share manager, and tab badges.
//
// current() is the context the app installed: the application delegate installs itself when it
// is made, and tests install a stub. The slot holds it weakly, so a context that is gone counts
// as none. Without one, current() answers a built-in default whose reads are the start-up
// defaults (every switch off, nothing set) and whose calls do nothing, so it is never null and
// no screen needs to test for it or look at the delegate's class. This is the one process-wide
// slot of the app's context. Main thread only.
class AppContext {
 public:
  // What the delegate asks of the open player screen.
  class Player {
   public:
    virtual ~Player() = default;
    // Closes the player, as its own close button does.
    virtual void event_touch_close() = 0;
    // The app came back to the foreground while the player was on screen.
    virtual void playerDidBecomeActive() = 0;
  };

  // Posted each time the app becomes active again (no sender, no user info).
  static constexpr const char* kAppDidActiveNotification = "appDidActive";

  virtual ~AppContext() = default;

  static std::shared_ptr<AppContext> current();
  // Installs the context current() answers, held weakly; null returns to the default.
  static void install(const std::shared_ptr<AppContext>& context);

  // Review mode: caching, sharing and the settings switches are hidden, the local tab left out.
  virtual bool inReview() const = 0;
  // The title detail screen offers sharing.
  virtual bool showShare() const = 0;
  // Web-page ad configuration by page ("index", "detail"); null when the backend gave none.
  virtual const Value& adWebPage() const = 0;
  // Page addresses the page sniffer must not open.
  virtual const std::vector<std::string>& app_black_list() const = 0;
  // Text form of the push token; empty until the token arrives.
  virtual const std::string& appToken() const = 0;
  // The home notice, or null.
  virtual const std::shared_ptr<Notice>& notice() const = 0;

  // The player screen is on screen: the window turns to landscape and the shell stops turning.
  virtual bool inPlayer() const = 0;
  virtual void setInPlayer(bool inPlayer) = 0;
  // The open player (held weakly), or null when it closes.
  virtual void setPlayer(const std::shared_ptr<Player>& player) = 0;
  // Receives the addresses the share apps return.
  virtual void setShareManager(std::shared_ptr<ShareReturnHandler> manager) = 0;
  // Count 0 removes the tab's badge; otherwise the badge shows count, plus the badge's current
  // number when appending.
  virtual void addBadgeInTabbar(size_t index, long count, bool append) = 0;
};
