/*
 * Fetches an HLS media playlist over HTTP and reads each segment's EXTINF duration, line by line,
 * in order.
 */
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
  // A transport error or any status other than 200 gives no text.
  if (request->error() || request->responseStatusCode() != 200) return std::nullopt;
  return request->responseData();
}

std::vector<double> HlsPlaylistReader::segmentDurations(const std::string& text) {
  std::vector<double> durations;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (const auto duration = segmentDuration(line)) durations.push_back(*duration);
  }
  return durations;
}

std::optional<double> HlsPlaylistReader::segmentDuration(std::string_view line) {
  if (!line.starts_with(kSegmentTag)) return std::nullopt;
  // strtod stops at the comma before the title, or at the end of the copy.
  const std::string value(line.substr(kSegmentTag.size()));
  char* end = nullptr;
  const double duration = std::strtod(value.c_str(), &end);
  // For "#EXTINF:6.006,Intro" strtod reads 6.006 and stops at the comma. For "#EXTINF:,x" nothing
  // is read (end equals the start), giving 0.
  return end == value.c_str() || !std::isfinite(duration) || duration < 0 ? 0 : duration;
}
