#pragma once

#include <string>

#include "core/model/VideoInfo.h"
#include "platform/foundation/Value.h"

// The user's favourite titles in "Favorite.plist", newest first, at most one record per title id.
namespace FavoriteList {

// The stored record of a title: its key-value form read as a favourite ("videoId", "title",
// "year", "poster", "rating", "rating_count", "tags", each only when set).
Value recordFor(const VideoInfo& title);
bool contains(const std::string& vid);
// The title's record goes first; an older one of the same id goes. A title without an id is not
// stored. Both answer whether the file holds the change.
[[nodiscard]] bool add(const VideoInfo& title);
[[nodiscard]] bool remove(const std::string& vid);
// The fields of the backend sync after a change ("app" comes first from the client).
Value syncFields(bool added, const std::string& vid, const std::string& token);

}  // namespace FavoriteList
