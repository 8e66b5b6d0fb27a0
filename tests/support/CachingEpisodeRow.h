#pragma once

#include <string>

// An episode still caching, as the app's database holds it: its record and one segment pending.
// The database is made if it is missing. False when a row could not be written.
struct CachingEpisodeRow {
  std::string videoid;
  std::string site;
  std::string number;
  std::string segmentAddress;

  [[nodiscard]] bool insert() const;
};
