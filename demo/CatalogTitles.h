#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class BackendServer;

// The catalog's titles (one record per title, with the channel it belongs to and its number of
// views), and the scripts that answer from them: a channel's list, paged by
// offset and limit in one of three orders; suggestions of names that start with a text; and the
// titles whose name contains a text; and a detail record for a title that has no file of its own.
class CatalogTitles {
 public:
  static constexpr const char* kDetailScript = "detail.php";
  static constexpr size_t kDefaultLimit = 20;
  static constexpr size_t kMaxLimit = 50;
  static constexpr size_t kMaxSuggestions = 10;

  explicit CatalogTitles(Value titles);

  // From now on the server answers "/list.php", "/ac.php" and "/search.php" from the titles.
  static void serve(std::shared_ptr<const CatalogTitles> titles, BackendServer& server);

  // The channel's titles in the order ("orders": most viewed first; "id": newest first; "rating":
  // best first; anything else as "orders"), from the offset, at most limit of them.
  Value page(const std::string& channel, const std::string& order, size_t offset, size_t limit) const;
  // Names that start with the text (ASCII letters in any case), in catalog order.
  Value suggestions(const std::string& text) const;
  // Titles whose name contains the text (ASCII letters in any case), in catalog order.
  Value search(const std::string& text) const;
  // The title as the detail script gives it: one source with one episode, the demo's first HLS
  // set on the host; null for an id the catalog does not have.
  Value detail(const std::string& id, const std::string& host) const;

 private:
  Value titles_;
};
