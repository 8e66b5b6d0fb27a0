// A playlist as the download engine takes it: the input's first line is the playlist's address
// (it comes from a backend reply), the rest its text. A master playlist picks its variant, whose
// text is taken to be the same input; then the media playlist's segments are resolved against
// the address, and the local copy goes through its pending form, done rewrites of up to three
// segments each and the finish rewrite.
#include <set>
#include <string>

#include "download/CacheFolder.h"
#include "download/LocalPlaylist.h"
#include "download/MasterPlaylist.h"
#include "download/MediaPlaylist.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Fuzz::bytesOf(data, size);
  const auto [address, body] = Fuzz::splitFirstLine(input);
  const std::string text(body);
  const auto master = MasterPlaylist::choose(text, std::string(address));
  const std::string base = master.variant.value_or(std::string(address));

  const MediaPlaylist playlist(text, base);
  std::string local = LocalPlaylist::pendingForm(playlist);
  std::set<std::string> done;
  LocalPlaylist::DoneAddresses batch;
  for (const auto& segment : playlist.segments()) {
    if (!done.insert(segment.key).second) continue;
    batch.emplace(segment.key, CacheFolder::loopbackAddress("site", "42", "1", segment.key));
    if (batch.size() < 3) continue;
    local = LocalPlaylist::doneRewrite(local, batch);
    batch.clear();
  }
  LocalPlaylist::finishRewrite(LocalPlaylist::doneRewrite(local, batch));
  return 0;
}
