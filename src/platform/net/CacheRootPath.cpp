/*
 * Resolves a request path below a root in two stages: a lexical pass rejects NUL bytes and "." or
 * ".." segments, then canonical paths catch links that lead outside.
 */
#include "platform/net/CacheRootPath.h"

#include <algorithm>
#include <system_error>

std::optional<std::filesystem::path> CacheRootPath::resolve(const std::filesystem::path& root, std::string_view requestPath) {
  if (requestPath.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path relative;
  size_t start = 0;
  // Also runs at start == size, so the last segment is taken; empty segments from a "/" at either
  // end or from "//" are skipped.
  while (start <= requestPath.size()) {
    const size_t end = std::min(requestPath.find('/', start), requestPath.size());
    const std::string_view segment = requestPath.substr(start, end - start);
    if (segment == "." || segment == "..") return std::nullopt;
    if (!segment.empty()) relative /= std::filesystem::path(segment);
    start = end + 1;
  }
  if (relative.empty()) return std::nullopt;

  std::error_code error;
  const auto canonicalRoot = std::filesystem::canonical(root, error);
  if (error) return std::nullopt;
  const auto candidate = std::filesystem::weakly_canonical(canonicalRoot / relative, error);
  if (error) return std::nullopt;
  // The resolved path must stay below the root, whatever links it went through.
  const auto [rootEnd, candidateAt] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), candidate.begin(), candidate.end());
  // The root must be a strict prefix of the candidate, so the root itself is refused too.
  if (rootEnd != canonicalRoot.end() || candidateAt == candidate.end()) return std::nullopt;
  return candidate;
}
