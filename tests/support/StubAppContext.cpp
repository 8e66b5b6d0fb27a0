/*
 * setInPlayer and setPlayer update what the stub reports and log their argument. addBadgeInTabbar
 * only logs, and setShareManager only keeps its argument. create installs the new stub as current
 * before returning it.
 */
#include "support/StubAppContext.h"

std::shared_ptr<StubAppContext> StubAppContext::create() {
  auto stub = std::make_shared<StubAppContext>();
  AppContext::install(stub);
  return stub;
}

void StubAppContext::setInPlayer(bool inPlayer) {
  playerOnScreen = inPlayer;
  inPlayerCalls.push_back(inPlayer);
}

void StubAppContext::setPlayer(const std::shared_ptr<Player>& player) {
  player_ = player;
  playerCalls.push_back(player);
}

void StubAppContext::setShareManager(std::shared_ptr<ShareReturnHandler> manager) {
  shareManager = std::move(manager);
}

void StubAppContext::addBadgeInTabbar(size_t index, long count, bool append) {
  badgeCalls.push_back({index, count, append});
}
