// The cost of opening a long series: decipher the detail reply, parse it and build its records;
// and the video key that names each cached episode.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/NSString_DES.h"
#include "core/model/ModelValue.h"
#include "core/model/SiteInfo.h"
#include "core/model/SiteSubMovie.h"
#include "core/model/VideoInfo.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/Value.h"

namespace {

// The one key both enciphers the reply before timing and deciphers it on each iteration, so the
// round trip must give back the dumped text.
const std::string kKey = "k7%mq2Lr";
constexpr int kEpisodes = 1000;
// With 1000 episodes in groups of 50, each source has 20 groups (1–50 … 951–1000), so the reply
// carries 2000 episode records across its two sources.
constexpr int kGroupSize = 50;

Value episode(const std::string& site, int number) {
  const std::string base = "http://cdn.example.com/" + site + "/9527/" + std::to_string(number);
  return Value{
      {"id", std::to_string(100000 + number)},
      {"title", "第" + std::to_string(number) + "集"},
      {"number", number},
      {"m3u8", base + "/index.m3u8"},
      {"vodurl", "http://www." + site + ".com/play/9527_" + std::to_string(number) + ".html"},
      {"vod_method", 1},
      {"allow_download", 1},
      {"allow_mp4download", false},
      {"isMp4", false},
      {"play_urls", {{"320", base + "/320.m3u8"}, {"720", base + "/720.m3u8"}, {"1080", base + "/1080.m3u8"}}}};
}

// A title with two sources, each carrying the whole series in groups of 50 episodes.
Value detailReply() {
  const std::vector<std::string> sites = {"qq", "youku"};
  Value data{{"id", "9527"},
             {"type", "tv"},
             {"title", "长篇连续剧"},
             {"director", "导演"},
             {"actor", "演员甲 演员乙"},
             {"genres", "剧情"},
             {"alias_title", "别名"},
             {"poster", "http://img.example.com/9527.jpg"},
             {"intro", std::string(600, 'x')},
             {"tags", "剧情 古装"},
             {"year", "2016"},
             {"area", "内地"},
             {"rating", "8.7"},
             {"rating_count", "12345"},
             {"release_date", "2016-01-01"},
             {"release_area", "内地"},
             {"updated", true},
             {"updated_to", kEpisodes},
             {"total", kEpisodes},
             {"comment_force", false},
             {"share_url", "http://share.example.com/9527"}};
  // buildDetail walks this list to find the sources, so every name here also gets entries in each
  // per-site table below.
  data["sites"] = sites;
  for (const auto& site : sites) {
    data["sitetotitle"][site] = site + "视频";
    data["siteskip"][site] = "15";
    data["sitejs"][site] = "document.getElementsByTagName('video')[0].src";
    data["siteua"][site] = "Mozilla/5.0 (iPhone; CPU iPhone OS 9_0 like Mac OS X)";
    Value groups = Value::array();
    // The last group's max is first + 49, which lands exactly on 1000 only because 1000 is a
    // multiple of 50.
    for (int first = 1; first <= kEpisodes; first += kGroupSize) {
      Value group{{"min", first}, {"max", first + kGroupSize - 1}, {"submovies", Value::array()}};
      for (int number = first; number < first + kGroupSize; ++number)
        group["submovies"].push_back(episode(site, number));
      groups.push_back(std::move(group));
    }
    data["submovies"][site] = std::move(groups);
  }
  return Value{{"status", 200}, {"data", std::move(data)}};
}

// Gives back text only for a JSON string; a number, null or missing value yields nullopt rather
// than converted text.
std::optional<std::string> textOf(const Value& value) {
  return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

struct Detail {
  std::shared_ptr<VideoInfo> info;
  std::vector<std::shared_ptr<SiteInfo>> sites;
};

// As the title detail screen builds its title and sources from the reply's data.
Detail buildDetail(const Value& data) {
  Detail detail{VideoInfo::initWithDic(data), {}};
  // A source is kept only when its name is a string and its groups form a non-empty array, so each
  // entry in detail.sites has episodes to list.
  for (const auto& key : valueForKey(data, "sites")) {
    if (!key.is_string()) continue;
    const auto& name = key.get_ref<const std::string&>();
    const Value& groups = valueForKey(valueForKey(data, "submovies"), name);
    if (!groups.is_array() || groups.empty()) continue;
    auto site = std::make_shared<SiteInfo>();
    site->site = name;
    site->logo = name;
    site->title = textOf(valueForKey(valueForKey(data, "sitetotitle"), name));
    site->skip = floatValue(valueForKey(valueForKey(data, "siteskip"), name));
    site->execute_js = textOf(valueForKey(valueForKey(data, "sitejs"), name));
    site->execute_ua = textOf(valueForKey(valueForKey(data, "siteua"), name));
    site->redirect = boolValue(valueForKey(valueForKey(data, "siteua"), name));
    site->siteSubMovies = SiteSubMovie::listWithArray(groups);
    detail.sites.push_back(std::move(site));
  }
  return detail;
}

void BM_DetailReply(benchmark::State& state) {
  // The reply is built, dumped and enciphered once, outside the loop, so the timed part is only
  // decipher, parse and build; the dereference assumes encryption returned a value.
  const std::string cipher = *NSString_DES::encryptUseDESWithkey(detailReply().dump(), kKey);
  for (auto _ : state) {
    const auto plain = NSString_DES::decryptUseDESWithkey(cipher, kKey);
    const Value reply = ModelValue::parseJson(*plain);
    Detail detail = buildDetail(valueForKey(reply, "data"));
    // Keeps the built records alive as an observed result, so the build is not optimized away.
    benchmark::DoNotOptimize(detail);
  }
  // Throughput counts the enciphered bytes handled per iteration, and reply_bytes reports that
  // size once.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(cipher.size()));
  state.counters["reply_bytes"] = static_cast<double>(cipher.size());
}
BENCHMARK(BM_DetailReply)->Unit(benchmark::kMillisecond);

void BM_VideoKey(benchmark::State& state) {
  int64_t number = 0;
  // The counter rises each iteration, starting at 1, so each call hashes a different episode
  // number of the same title and site.
  for (auto _ : state) benchmark::DoNotOptimize(CommonFunction::m3u8MD5("9527", "qq", ++number));
}
BENCHMARK(BM_VideoKey);

}  // namespace
