/*
 * Resolves a playlist's address line against the playlist's own address by splicing text, without
 * parsing a full URL. absolute picks one of three forms by how the uri starts. origin and folderOf
 * both find the host part through authoritySpan and cut the base around it.
 */
#include "cache/PlaylistAddress.h"

#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kSchemeSeparator = "://";

// Where the authority (host and port) of an address begins and ends.
std::pair<size_t, size_t> authoritySpan(const std::string& base) {
  const size_t separator = base.find(kSchemeSeparator);
  // Without "://" the authority is taken to start at the first character, so "host/a" gives the
  // span 0 to 4.
  const size_t start = separator == std::string::npos ? 0 : separator + kSchemeSeparator.size();
  size_t end = base.find_first_of("/?#", start);
  if (end == std::string::npos) end = base.size();
  return {start, end};
}

std::string origin(const std::string& base) {
  const auto [start, end] = authoritySpan(base);
  std::string authority = base.substr(start, end - start);
  // The origin names host and port only: credentials are not part of it.
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  return base.substr(0, start) + authority;
}

std::string folderOf(std::string base) {
  if (const size_t query = base.find('?'); query != std::string::npos && query + 1 < base.size()) base.erase(query);
  const auto [start, end] = authoritySpan(base);
  const size_t lastSlash = base.rfind('/');
  if (lastSlash == std::string::npos || lastSlash < end) return base.substr(0, end) + "/";
  return base.substr(0, lastSlash + 1);
}

}  // namespace

std::string PlaylistAddress::absolute(const std::string& uri, const std::string& base) {
  if (uri.starts_with("http")) return uri;
  if (uri.starts_with("/")) return origin(base) + uri;
  return folderOf(base) + uri;
}
