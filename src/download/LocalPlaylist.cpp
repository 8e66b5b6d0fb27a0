/*
 * Moves an episode's local playlist text through three forms: pendingForm marks every segment of a
 * fetched media playlist as absent, doneRewrite swaps in addresses for a batch now on disk, and
 * finishRewrite restores the end tag. The text is one file per folder, read and written whole
 * through AtomicFile, and missingIn scans it for keys still absent.
 */
#include "download/LocalPlaylist.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <vector>

#include "download/CacheFolder.h"
#include "download/DiskSync.h"
#include "download/PlaylistText.h"
#include "platform/foundation/AtomicFile.h"

namespace {

// Keys are cut from the text by this fixed length, so no delimiter is needed after one.
constexpr size_t kKeyLength = CacheFolder::kSegmentKeyLength;

// Built anew rather than replaced in place, so many matches cost no more than one pass.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern would be found at the same offset forever, so the text is left as it is.
  if (from.empty()) return;
  std::string out;
  size_t copied = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
    out.append(text, copied, at - copied);
    out += to;
    copied = at + from.size();
  }
  // With no match the text stays untouched. With a match, replacing "#X" by "Y" in "a#Xb" copies
  // "a", appends "Y", sets copied to 3, then appends "b".
  if (copied == 0) return;
  out.append(text, copied);
  text = std::move(out);
}

// With no folder, only the pending lines count: done lines' files are not looked for.
std::set<std::string> missingIn(std::string_view text, const std::optional<std::filesystem::path>& folder) {
  const std::string_view pendingPrefix = LocalPlaylist::kPendingPrefix;
  constexpr std::string_view kSegmentSuffix = ".ts";
  std::set<std::string> missing;
  for (const std::string_view line : PlaylistText::lines(text)) {
    if (line.starts_with(pendingPrefix)) {
      // The key is the fixed-length text right after the prefix; the EXTINF text after it is not
      // read.
      missing.emplace(line.substr(pendingPrefix.size(), kKeyLength));
      continue;
    }
    if (!folder || line.empty() || line.starts_with('#')) continue;
    // A done line is the loopback address of "<key>.ts" in this folder.
    const std::string_view name = line.substr(line.rfind('/') + 1);
    // A name shorter than ".ts" yields an empty key rather than an underflowing length.
    const std::string key(name.substr(0, name.size() - std::min(name.size(), kSegmentSuffix.size())));
    std::error_code error;
    // The error code keeps is_regular_file from throwing: an absent or unreadable file, like a
    // name without ".ts", counts as missing.
    if (!name.ends_with(kSegmentSuffix) ||
        !std::filesystem::is_regular_file(CacheFolder::segmentPath(*folder, key), error)) {
      missing.insert(key);
    }
  }
  return missing;
}

}  // namespace

std::string LocalPlaylist::pendingForm(const MediaPlaylist& playlist) {
  std::vector<std::string> lines = playlist.lines();
  for (const auto& segment : playlist.segments()) {
    // The EXTINF text, with its CR, follows the prefix and key unchanged, so cutting those two
    // away gives the line back.
    lines[segment.extinfLine] = kPendingPrefix + segment.key + segment.extinf;
    const bool crlf = lines[segment.addressLine].ends_with('\r');
    lines[segment.addressLine] = "#" + segment.key + (crlf ? "\r" : "");
  }
  std::string pending;
  // Rejoining at LF restores the original breaks, since the lines were split only at LF and kept
  // each CR.
  for (size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) pending += '\n';
    pending += lines[index];
  }
  replaceAll(pending, kEndTag, kEndMarker);
  replaceAll(pending, kPlaylistType, "");
  return pending;
}

std::string LocalPlaylist::doneRewrite(const std::string& text, const DoneAddresses& done) {
  const std::string_view pendingPrefix = kPendingPrefix;
  // A key named in the batch at this offset of the text, or none.
  const auto doneAt = [&](size_t offset) -> const std::string* {
    // A key cut short by the text's end is no match.
    if (offset + kKeyLength > text.size()) return nullptr;
    const auto found = done.find(text.substr(offset, kKeyLength));
    return found == done.end() ? nullptr : &found->second;
  };
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
    // A '#' inside a span already rewritten is not looked at again.
    if (at < copied) continue;
    // "#CUSTOMER" + key goes, leaving the EXTINF line behind it.
    if (std::string_view(text).substr(at).starts_with(pendingPrefix) && doneAt(at + pendingPrefix.size())) {
      out.append(text, copied, at - copied);
      // For "#CUSTOMER" + K + "#EXTINF:4," with K in the batch, the output resumes at
      // "#EXTINF:4,".
      copied = at + pendingPrefix.size() + kKeyLength;
      continue;
    }
    // "#" + key becomes the address.
    if (const std::string* address = doneAt(at + 1)) {
      out.append(text, copied, at - copied);
      out += *address;
      copied = at + 1 + kKeyLength;
    }
  }
  out.append(text, copied);
  return out;
}

std::string LocalPlaylist::finishRewrite(std::string text) {
  replaceAll(text, kEndMarker, kEndTag);
  return text;
}

std::optional<std::string> LocalPlaylist::read(const std::filesystem::path& folder) {
  std::string text;
  if (!AtomicFile::read(CacheFolder::playlistPath(folder), text)) return std::nullopt;
  return text;
}

std::optional<std::set<std::string>> LocalPlaylist::missingSegments(const std::filesystem::path& folder) {
  const auto text = read(folder);
  if (!text) return std::nullopt;
  return missingIn(*text, folder);
}

std::optional<std::set<std::string>> LocalPlaylist::pendingSegments(const std::filesystem::path& folder) {
  const auto text = read(folder);
  if (!text) return std::nullopt;
  return missingIn(*text, std::nullopt);
}

bool LocalPlaylist::finish(const std::filesystem::path& folder) {
  const auto text = read(folder);
  if (!text) return false;
  // Ended already, by the commit of its last segments: nothing to write.
  const auto finished = finishRewrite(*text);
  // Equal text means no end marker was left, so nothing is written and the finish succeeds.
  return finished == *text || write(folder, finished);
}

bool LocalPlaylist::write(const std::filesystem::path& folder, const std::string& text) {
  return write(folder, text, &DiskSync::syncFile);
}

bool LocalPlaylist::write(const std::filesystem::path& folder, const std::string& text,
                          const AtomicFile::BeforeReplace& sync) {
  // The folder's sync puts the new name on disk too.
  return AtomicFile::write(CacheFolder::playlistPath(folder), text, sync) && DiskSync::syncFolder(folder);
}
