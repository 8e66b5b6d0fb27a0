/*
 * Maps an episode's play method and download fields to the action a tap takes. Both functions read
 * only their arguments.
 */
#include "browse/EpisodeDecision.h"

namespace EpisodeDecision {

PlayAction playAction(uint64_t playMethod) {
  switch (playMethod) {
    case 0:
    case 3:
    case 4:
      return PlayAction::Player;
    case 1:
      return PlayAction::WebPage;
    case 2:
      return PlayAction::System;
    default:
      return PlayAction::Nothing;
  }
}

CacheAction cacheAction(const VideoPlay& episode) {
  // The mp4 flag wins over every method but a refusal, since it is tested before method 3:
  // downloadMethod 3 with allow_mp4download gives Direct.
  if (episode.downloadMethod == 0 && !episode.allow_mp4download) return CacheAction::NotCacheable;
  if (episode.downloadMethod == 1 || episode.allow_mp4download) return CacheAction::Direct;
  if (episode.downloadMethod == 3) return CacheAction::AfterSniffing;
  return CacheAction::Nothing;
}

}  // namespace EpisodeDecision
