/*
 * Reads the detail script's data into a DetailReply. read builds the title, then calls siteFor for
 * each string key in "sites" and keeps only sources that still have groups. It copies the prompt
 * texts only when the title forces the prompt. Each source field sits in its own table keyed by
 * the site key, and entryOf looks it up there.
 */
#include "browse/DetailReply.h"

namespace {

const Value& entryOf(const Value& data, const char* table, const std::string& key) {
  return valueForKey(valueForKey(data, table), key);
}

// Null gives no text; any other value becomes its description, so a number in a text field also
// becomes text.
std::optional<std::string> textOf(const Value& value) {
  if (value.is_null()) return std::nullopt;
  return describe(value);
}

}  // namespace

std::shared_ptr<SiteInfo> DetailReply::siteFor(const Value& data, const std::string& key) {
  auto site = std::make_shared<SiteInfo>();
  site->site = key;
  site->logo = key;
  site->title = textOf(entryOf(data, "sitetotitle", key));
  site->skip = floatValue(entryOf(data, "siteskip", key));
  site->execute_js = textOf(entryOf(data, "sitejs", key));
  const Value& userAgent = entryOf(data, "siteua", key);
  site->execute_ua = textOf(userAgent);
  // One text carries both: the agent, and read as a flag, whether addresses go through the resolver.
  site->redirect = boolValue(userAgent);
  const Value& groups = entryOf(data, "submovies", key);
  if (groups.is_array()) site->siteSubMovies = SiteSubMovie::listWithArray(groups);
  // Null groups are removed, so a source whose groups all fail to read ends up empty and read
  // leaves it out.
  std::erase(site->siteSubMovies, nullptr);
  return site;
}

DetailReply DetailReply::read(const Value& data) {
  DetailReply reply;
  reply.videoInfo = VideoInfo::initWithDic(data);
  // A title that fails to read becomes an empty one, so videoInfo is never null and later code can
  // dereference it.
  if (!reply.videoInfo) reply.videoInfo = std::make_shared<VideoInfo>();
  const Value& keys = valueForKey(data, "sites");
  if (keys.is_array()) {
    for (const auto& key : keys) {
      if (!key.is_string()) continue;
      auto site = siteFor(data, key.get<std::string>());
      if (!site->siteSubMovies.empty()) reply.sites.push_back(std::move(site));
    }
  }
  if (reply.videoInfo->comment_force) reply.commentInfo = valueForKey(data, "comment_force_info");
  return reply;
}
