#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/context/AppContext.h"
#include "core/model/StartupSwitches.h"

// The app's context for tests of screens without the application delegate: the switches and the
// token are fields a test sets, and every call a screen makes is recorded. It is
// AppContext::current() for as long as the test keeps it (the slot holds it weakly).
class StubAppContext : public AppContext {
 public:
  struct Badge {
    size_t index = 0;
    long count = 0;
    bool append = false;
    bool operator==(const Badge&) const = default;
  };

  // A new stub, installed as the current context.
  static std::shared_ptr<StubAppContext> create();

  bool inReview() const override { return switches.inReview; }
  bool showShare() const override { return switches.showShare; }
  const Value& adWebPage() const override { return switches.adWebPage; }
  const std::vector<std::string>& app_black_list() const override { return switches.app_black_list; }
  const std::string& appToken() const override { return token; }
  const std::shared_ptr<Notice>& notice() const override { return switches.notice; }
  bool inPlayer() const override { return playerOnScreen; }
  void setInPlayer(bool inPlayer) override;
  void setPlayer(const std::shared_ptr<Player>& player) override;
  void setShareManager(std::shared_ptr<ShareReturnHandler> manager) override;
  void addBadgeInTabbar(size_t index, long count, bool append) override;

  // The open player as the last setPlayer left it; null when gone or none.
  std::shared_ptr<Player> player() const { return player_.lock(); }

  // What the screens read.
  StartupSwitches switches;
  std::string token;
  bool playerOnScreen = false;

  // What the screens called, in order.
  std::vector<bool> inPlayerCalls;
  // Each setPlayer's argument (null for a close), held weakly like the delegate holds it.
  std::vector<std::weak_ptr<Player>> playerCalls;
  // The last setShareManager's argument: like the application delegate, the stub keeps only the
  // newest manager alive, so a screen that does not keep its own loses it.
  std::shared_ptr<ShareReturnHandler> shareManager;
  std::vector<Badge> badgeCalls;

 private:
  std::weak_ptr<Player> player_;
};
