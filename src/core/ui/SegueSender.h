#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/foundation/Value.h"

class VideoCached;
class VideoFavorite;
class VideoHistory;
class VideoPlay;

// What a screen hands over with a segue: nothing, a text (a title id, an address, a search word),
// a catalog entry, or one of the records the lists and the detail screen hold. Performing and
// preparing both name these types, so a sender the other end cannot take does not compile.
using SegueSender = std::variant<std::monostate, std::string, Value, std::shared_ptr<VideoPlay>,
                                 std::shared_ptr<VideoHistory>, std::shared_ptr<VideoFavorite>,
                                 std::shared_ptr<VideoCached>>;
