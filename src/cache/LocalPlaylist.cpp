/*
 * Turns a media playlist into a local form whose segments are held back until they are cached,
 * releases them one by one, and at last restores the end tag. pendingForm comments out each
 * segment's address under its key and puts a pending prefix on its info line. doneRewrite strips
 * that prefix and puts a loopback address in place of the commented key. finishRewrite turns the
 * end marker back into the end tag. read, write and finish move the text through the playlist file
 * in the folder.
 */
#include "cache/LocalPlaylist.h"

#include <vector>

#include "cache/CacheFolder.h"
#include "platform/foundation/AtomicFile.h"

namespace {

// Built anew rather than replaced in place, so many matches cost no more than one pass.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  std::string out;
  size_t copied = 0;
  // The search resumes after the last match, so text inserted by a replacement is never searched
  // again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
    out.append(text, copied, at - copied);
    out += to;
    copied = at + from.size();
  }
  // With no match the text is left exactly as it was.
  if (copied == 0) return;
  out.append(text, copied);
  text = std::move(out);
}

}  // namespace

std::string LocalPlaylist::pendingForm(const MediaPlaylist& playlist) {
  std::vector<std::string> lines = playlist.lines();
  for (const auto& segment : playlist.segments()) {
    lines[segment.extinfLine] = kPendingPrefix + segment.key + segment.extinf;
    // A line ending in a carriage return keeps it, so a playlist with CRLF line ends keeps them.
    const bool crlf = lines[segment.addressLine].ends_with('\r');
    lines[segment.addressLine] = "#" + segment.key + (crlf ? "\r" : "");
  }
  std::string pending;
  for (size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) pending += '\n';
    pending += lines[index];
  }
  // The end tag stays replaced by the marker until finishRewrite puts it back, and the
  // playlist-type tag is removed entirely.
  replaceAll(pending, kEndTag, kEndMarker);
  replaceAll(pending, kPlaylistType, "");
  return pending;
}

std::string LocalPlaylist::doneRewrite(std::string text, const std::string& segmentKey,
                                       const std::string& loopbackAddress) {
  // For a key k1, the info line loses its pending prefix and k1, leaving the segment's info text,
  // and the line "#k1" becomes the loopback address.
  replaceAll(text, kPendingPrefix + segmentKey, "");
  replaceAll(text, "#" + segmentKey, loopbackAddress);
  return text;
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

bool LocalPlaylist::finish(const std::filesystem::path& folder) {
  auto text = read(folder);
  // Fails when the file cannot be read or cannot be written back.
  return text && write(folder, finishRewrite(std::move(*text)));
}

bool LocalPlaylist::write(const std::filesystem::path& folder, const std::string& text) {
  return AtomicFile::write(CacheFolder::playlistPath(folder), text);
}
