// A detail reply as the title's screen reads it: the input is the reply's data as JSON text, read
// into the title, its sources and their episodes; then every episode's address as the player would
// play it: online by its definition table or stream, a sniffed one through the stream resolver (its
// page address standing for what the sniffer finds), and from the cache as HLS through the loopback
// server or as an mp4 file. A stream-resolution address carries its three values and nothing else,
// and a cached episode's address names its own folder under the cache root, the one its caching
// made, and nothing outside the root.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "browse/DetailReply.h"
#include "core/context/AppSettings.h"
#include "core/model/ModelValue.h"
#include "core/net/StreamResolution.h"
#include "download/CacheFolder.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/LoopbackPath.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/CacheRootPath.h"
#include "platform/net/PercentEncoding.h"
#include "play/PlayAddress.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// The folder the caching of an episode makes, its number written as the download database keys it.
std::optional<fs::path> cachingFolder(const std::string& site, const std::string& titleId, uint64_t number) {
  return CacheFolder::episodeFolder(site, titleId, format("%ld", static_cast<long>(number)));
}

// "o=...&sid=...&v=..." as a server splits it: three values, none cut short or split.
bool holdsThreeValues(const std::string& query) {
  for (const char c : query) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '#') return false;
  }
  return std::count(query.begin(), query.end(), '&') == 2;
}

void checkOnline(const SiteInfo& site, const VideoPlay& play) {
  const auto choice = PlayAddress::chooseDefinition(play.play_urls);
  const bool hasTable = play.play_urls.is_object() && !play.play_urls.empty();
  Fuzz::check(choice.has_value() == hasTable, "a definition is chosen exactly from a table that has one");
  if (choice) {
    const auto entry = play.play_urls.find(choice->key);
    Fuzz::check(entry != play.play_urls.end() && describe(*entry) == choice->url,
                "the chosen definition is the table's");
  }
  if (!site.redirect) return;
  const std::string sniffed = play.vodurl.value_or("");
  const std::string address = StreamResolution::addressFor(sniffed, play.vid.value_or(""));
  const std::string endpoint =
      AppSettings::current().scriptAddress(AppSettings::Backend::Stream, StreamResolution::kPath);
  Fuzz::check(address.starts_with(endpoint + "?o="), "the resolver is asked on the stream host");
  const std::string query = address.substr(endpoint.size() + 1);
  Fuzz::check(holdsThreeValues(query), "the resolver's query holds o, sid and v alone");
  // The Base64 of the address, raw or percent-encoded.
  const std::string o = query.substr(2, query.find('&') - 2);
  const std::string encoded = Base64::encode(sniffed);
  Fuzz::check(o == encoded || PercentEncoding::decodeQueryComponent(o) == encoded, "o carries the address whole");
}

void checkCached(const std::string& site, const std::string& titleId, uint64_t number) {
  const fs::path root = CacheFolder::cacheRoot();
  const auto folder = cachingFolder(site, titleId, number);

  const std::string playlist = PlayAddress::cachedPlaylist(site, titleId, number);
  Fuzz::check(Fuzz::isPlainAddress(playlist), "a cached playlist's address is one plain address");
  const auto requestPath = Fuzz::loopbackRequestPath(playlist, CacheFolder::loopbackBase());
  Fuzz::check(requestPath.has_value(), "a cached playlist is asked of the loopback server");
  const auto served = CacheRootPath::resolve(root, *requestPath);
  if (folder) {
    std::error_code error;
    const auto file = fs::weakly_canonical(CacheFolder::playlistPath(*folder), error);
    Fuzz::check(error || (served && *served == file),
                "a cached playlist's address reaches the folder its caching made");
  }

  for (const bool completed : {true, false}) {
    const auto mp4 = PlayAddress::cachedMp4(site, titleId, number, completed);
    Fuzz::check(mp4.has_value() == folder.has_value(), "a cached mp4 is named exactly for a safe folder");
    if (mp4) Fuzz::check(fs::path(*mp4).parent_path() == *folder, "a cached mp4 lies in the folder its caching made");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fuzz::QuietLog quiet;
  const TempHome home;
  NSUserDefaults::resetStandardUserDefaults();
  fs::create_directories(CacheFolder::cacheRoot());

  const DetailReply reply = DetailReply::read(ModelValue::parseJson(Fuzz::bytesOf(data, size)));
  Fuzz::check(reply.videoInfo != nullptr, "a reply always gives a title");
  const std::string titleId = reply.videoInfo->vid.value_or("");
  for (const auto& site : reply.sites) {
    Fuzz::check(site && !site->siteSubMovies.empty(), "a source offered has episode groups");
    for (const auto& group : site->siteSubMovies) {
      for (const auto& play : group->subMovies) {
        if (!play) continue;
        checkOnline(*site, *play);
        checkCached(site->site.value_or(""), titleId, play->number);
      }
    }
  }
  NSUserDefaults::resetStandardUserDefaults();
  return 0;
}
