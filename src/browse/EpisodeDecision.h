#pragma once

#include <cstdint>

#include "core/model/VideoPlay.h"

// What a tap on an episode does, by its play method (play tab) or download methods (cache tab).
namespace EpisodeDecision {

enum class PlayAction { Player, WebPage, System, Nothing };
enum class CacheAction { NotCacheable, Direct, AfterSniffing, Nothing };

// 0, 3, 4: the player finds the stream; 1: the in-app web page; 2: the system; above: nothing.
PlayAction playAction(uint64_t playMethod);
// Tested in order: 0 without mp4 is refused; 1 or an mp4 caches at once; 3 sniffs the page first.
CacheAction cacheAction(const VideoPlay& episode);

}  // namespace EpisodeDecision
