#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/Notice.h"
#include "core/model/ShareObj.h"
#include "platform/foundation/Value.h"

// The app-wide switches of the start-up reply's data, as read once at launch. Every entry may be
// missing; a missing entry keeps its default (every switch off, nothing set).
struct StartupSwitches {
  bool inReview = false;
  bool showShare = false;
  // Web-page ad configuration by page ("index", "detail"); kept only when a dictionary.
  Value adWebPage;
  // One record per entry of "share", in the reply's order, each with its key as share type.
  std::vector<std::shared_ptr<ShareObj>> share_list;
  // Null when the reply has none, or one that is no dictionary.
  std::shared_ptr<Notice> notice;
  // The texts of "openurl_blacklists" when it is an array.
  std::vector<std::string> app_black_list;
  // "adv" held ad sources: the splash window shows even when the first one is unusable.
  bool hasAdSources = false;
  // The first ad source record and the text of its "id"; null and empty without a usable one.
  Value currentAdConfig;
  std::string adIdStr;
  // The key of the first entry whose type did not fit ("data" when the data is no dictionary).
  std::optional<std::string> mismatch;

  // Reads the entries in the order above and stops at the first one whose type does not fit:
  // the entries read before it keep their values, later ones their defaults. Never throws.
  static StartupSwitches read(const Value& data);

  // Review mode as it stands after the read: an entry that did not fit withdraws it. inReview
  // keeps what the reply said, which the shell shown for the ad sources is built with.
  bool reviewMode() const { return inReview && !mismatch; }
};
