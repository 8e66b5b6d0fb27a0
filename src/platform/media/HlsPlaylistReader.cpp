#include "platform/media/HlsPlaylistReader.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/net/HttpRequest.h"

namespace {
constexpr std::string_view kSegmentTag = "#EXTINF:";
}

std::optional<std::string> HlsPlaylistReader::fetch(const std::string& address) {
  const auto request = HttpRequest::requestWithURL(address);
  request->startSynchronous();
  if (request->error() || request->responseStatusCode() != 200) return std::nullopt;
  return request->responseData();
}

std::vector<double> HlsPlaylistReader::segmentDurations(const std::string& text) {
  std::vector<double> durations;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kSegmentTag)) continue;
    const std::string value = line.substr(kSegmentTag.size());
    char* end = nullptr;
    const double duration = std::strtod(value.c_str(), &end);
    durations.push_back(end == value.c_str() || !std::isfinite(duration) || duration < 0 ? 0 : duration);
  }
  return durations;
}
