// Every record of the backend's JSON built from any JSON text: from the parsed value, from each of
// its members or elements (replies carry their records one level down), and from the text itself;
// then turned back into the dictionary that the stores keep. The start-up switches read the same
// values.
#include <string>

#include "core/model/AdConfig.h"
#include "core/model/ApiResponse.h"
#include "core/model/ModelValue.h"
#include "core/model/Notice.h"
#include "core/model/ShareObj.h"
#include "core/model/SiteInfo.h"
#include "core/model/SiteSubMovie.h"
#include "core/model/StartupSwitches.h"
#include "core/model/VideoCached.h"
#include "core/model/VideoFavorite.h"
#include "core/model/VideoHistory.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Records the app stores as their own dictionary and reads back from it (the home screen keeps
// the notice it showed in the user defaults).
enum class Stored { No, AsItsDictionary };

template <class Record>
void build(const Value& value, Stored stored = Stored::No) {
  Record::listWithArray(value);
  const auto record = Record::initWithJson(value);
  if (!record) return;
  const Value dictionary = record->toDictionary();
  if (stored == Stored::No) return;
  const auto again = Record::initWithDic(dictionary);
  // Compared as text: a NaN read from a numeric text is unequal to itself as a value.
  Fuzz::check(again && Fuzz::textOf(again->toDictionary()) == Fuzz::textOf(dictionary),
              "a stored record reads its own dictionary back");
}

void buildEveryRecord(const Value& value) {
  build<AdConfig>(value);
  build<ApiResponse>(value);
  build<Notice>(value, Stored::AsItsDictionary);
  build<ShareObj>(value);
  build<SiteInfo>(value);
  build<SiteSubMovie>(value);
  build<VideoCached>(value);
  build<VideoFavorite>(value);
  build<VideoHistory>(value);
  build<VideoInfo>(value);
  build<VideoPlay>(value);
  StartupSwitches::read(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = Fuzz::bytesOf(data, size);
  buildEveryRecord(Value(text));
  const Value parsed = ModelValue::parseJson(text);
  buildEveryRecord(parsed);
  if (parsed.is_structured()) {
    for (const auto& member : parsed) buildEveryRecord(member);
  }
  return 0;
}
