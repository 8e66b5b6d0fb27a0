#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/kits/AdKitAd.h"

// A screen's own entries (catalog dictionaries) with a native placement's ad records among them,
// and where each screen puts the records. A row is one or the other.
using AdRecord = std::shared_ptr<const AdCreative>;
using AdRow = std::variant<Value, AdRecord>;
using AdRows = std::vector<AdRow>;

class NativeAdRows {
 public:
  // The entries of a JSON array, one row each.
  static AdRows entries(const Value& array);
  // The home carousel puts the ads at the source's position when the list reaches it; a position
  // past the end or negative (compared unsigned) appends them.
  static size_t homeIndex(size_t count, int64_t position);
  // The channel list puts them at the position when it lies inside the list; otherwise first.
  static size_t channelsIndex(size_t count, int64_t position);
  // The records as one block from the index on, in their order.
  static void insert(AdRows& rows, size_t index, const AdKitAd::Creatives& records);

  static const Value* entry(const AdRow& row) { return std::get_if<Value>(&row); }
  static AdRecord record(const AdRow& row);
};
