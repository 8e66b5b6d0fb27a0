/*
 * Keeps the favourites plist through PListHandle, matching records by their "videoId" string. It
 * also builds the fields sent to the backend after a change, with the token DES-encrypted under
 * the app's backend key.
 */
#include "browse/FavoriteList.h"

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "core/model/VideoFavorite.h"
#include "core/store/PListHandle.h"
#include "platform/foundation/NSBundle.h"

namespace FavoriteList {

namespace {

// A record whose "videoId" is missing or not a string never matches, so it is never found or
// removed by id.
PListHandle::Test sameTitle(const std::string& vid) {
  return [vid](const Value& element, size_t /*index*/) {
    const Value& id = valueForKey(element, "videoId");
    return id.is_string() && id.get_ref<const std::string&>() == vid;
  };
}

}  // namespace

Value recordFor(const VideoInfo& title) {
  // The title's dictionary goes through VideoFavorite. If that parse fails, an empty object is
  // stored.
  const auto favorite = VideoFavorite::initWithDic(title.toDictionary());
  return favorite ? favorite->toDictionary() : Value::object();
}

bool contains(const std::string& vid) { return PListHandle::getValueByBlock(kFavoritePlist, sameTitle(vid)).has_value(); }

bool add(const VideoInfo& title) {
  // A missing or empty id is refused before the file is touched, since the match test would have
  // no id to compare.
  if (!title.vid || title.vid->empty()) return false;
  return PListHandle::addObjectToArray(kFavoritePlist, recordFor(title), sameTitle(*title.vid));
}

bool remove(const std::string& vid) { return PListHandle::removeValueWithBlock(kFavoritePlist, sameTitle(vid)); }

Value syncFields(bool added, const std::string& vid, const std::string& token) {
  const auto bundle = NSBundle::mainBundle();
  Value fields = Value::object();
  fields["v"] = bundle->shortVersion();
  // A failed encryption sends an empty "dt" rather than leaving the field out.
  fields["dt"] = NSString_DES::encryptUseDESWithkey(token, AppSettings::current().backendKey()).value_or("");
  fields["a"] = added ? "add" : "remove";
  fields["id"] = vid;
  fields["bid"] = bundle->bundleIdentifier();
  return fields;
}

}  // namespace FavoriteList
