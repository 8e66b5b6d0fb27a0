/*
 * Maps backend source ids to loaders through a table of inclusive id ranges, and names each
 * loader's network and kind. loaderFor scans the table in order and returns the first range that
 * holds the id. The ranges do not overlap, so the order changes no result. An id in no range gives
 * nullopt.
 */
#include "ads/AdSourceTable.h"

#include <array>

namespace {

// Both ends are inclusive; a single id has first equal to last.
struct IdRange {
  uint64_t first;
  uint64_t last;
  AdLoader loader;
};

// As an example, id 62 falls in 60–64 and gives InMobiNative, and id 59 matches no entry. Source
// 64 (kNativeBannerId) is an ordinary InMobiNative id in this table.
constexpr std::array kRanges{
    IdRange{5, 5, AdLoader::GoogleBanner},        IdRange{12, 12, AdLoader::InMobiBanner},
    IdRange{21, 21, AdLoader::GDTBanner},         IdRange{50, 50, AdLoader::BaiduBanner},
    IdRange{17, 17, AdLoader::GoogleInterstitial}, IdRange{29, 29, AdLoader::GoogleInterstitial},
    IdRange{36, 36, AdLoader::GoogleInterstitial}, IdRange{41, 41, AdLoader::GoogleInterstitial},
    IdRange{11, 11, AdLoader::InMobiInterstitial}, IdRange{30, 30, AdLoader::InMobiInterstitial},
    IdRange{39, 39, AdLoader::InMobiInterstitial}, IdRange{44, 44, AdLoader::InMobiInterstitial},
    IdRange{22, 22, AdLoader::GDTChaping},        IdRange{25, 25, AdLoader::GDTChaping},
    IdRange{38, 38, AdLoader::GDTChaping},        IdRange{43, 43, AdLoader::GDTChaping},
    IdRange{51, 54, AdLoader::BaiduInterstitial}, IdRange{32, 35, AdLoader::GDTNative},
    IdRange{46, 49, AdLoader::GDTNative},         IdRange{55, 58, AdLoader::BaiduNative},
    IdRange{65, 68, AdLoader::BaiduNative},       IdRange{60, 64, AdLoader::InMobiNative},
};

}  // namespace

std::optional<AdLoader> AdSourceTable::loaderFor(uint64_t sourceId) {
  for (const auto& range : kRanges) {
    // This is a linear scan of the 22 entries, and it stops at the first range that holds the id.
    if (sourceId >= range.first && sourceId <= range.last) return range.loader;
  }
  return std::nullopt;
}

// Each loader is listed, so the Google fallback after the switch is reached only by a value
// outside the enum.
AdNetwork AdSourceTable::networkOf(AdLoader loader) {
  switch (loader) {
    case AdLoader::GoogleBanner:
    case AdLoader::GoogleInterstitial: return AdNetwork::Google;
    case AdLoader::InMobiBanner:
    case AdLoader::InMobiInterstitial:
    case AdLoader::InMobiNative: return AdNetwork::InMobi;
    case AdLoader::GDTBanner:
    case AdLoader::GDTChaping:
    case AdLoader::GDTNative: return AdNetwork::GDT;
    case AdLoader::BaiduBanner:
    case AdLoader::BaiduInterstitial:
    case AdLoader::BaiduNative: return AdNetwork::Baidu;
  }
  return AdNetwork::Google;
}

// GDTChaping counts as an interstitial. The Banner fallback is reached only by a value outside the
// enum.
AdKind AdSourceTable::kindOf(AdLoader loader) {
  switch (loader) {
    case AdLoader::GoogleBanner:
    case AdLoader::InMobiBanner:
    case AdLoader::GDTBanner:
    case AdLoader::BaiduBanner: return AdKind::Banner;
    case AdLoader::GoogleInterstitial:
    case AdLoader::InMobiInterstitial:
    case AdLoader::GDTChaping:
    case AdLoader::BaiduInterstitial: return AdKind::Interstitial;
    case AdLoader::GDTNative:
    case AdLoader::BaiduNative:
    case AdLoader::InMobiNative: return AdKind::Native;
  }
  return AdKind::Banner;
}
