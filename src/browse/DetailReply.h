#pragma once

#include <memory>
#include <vector>

#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "platform/foundation/Value.h"

// The detail script's data read into the title, its offered sources and the rating prompt's texts.
struct DetailReply {
  std::shared_ptr<VideoInfo> videoInfo;
  // In the order of "sites"; a source without episode groups is left out.
  std::vector<std::shared_ptr<SiteInfo>> sites;
  // "comment_force_info", only for a title that forces the prompt; null otherwise.
  Value commentInfo;

  // A reply whose data carries no title id (null, not an object, no "id") is no title: the screen
  // could neither show it nor mark or share it.
  bool hasTitle() const { return videoInfo && videoInfo->vid && !videoInfo->vid->empty(); }

  static DetailReply read(const Value& data);
  // The source of the site key as the reply describes it, its groups included.
  static std::shared_ptr<SiteInfo> siteFor(const Value& data, const std::string& key);
};
