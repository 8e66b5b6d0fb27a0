#pragma once

#include <set>
#include <string>

// Episode folders of the cache root ("http/<site>/<title id>/<number>") that the download database
// does not know: left by an add cut short, or by a database started afresh. Nothing lists them and
// nothing can delete them from the app, so start-up removes them.
class CacheLeftovers {
 public:
  // Removes every episode folder whose video key is not among the keys, then the title and site
  // folders left empty; each removal is logged. Call it before any cache starts.
  static void removeUnknownEpisodes(const std::set<std::string>& knownKeys);
};
