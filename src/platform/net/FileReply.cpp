/*
 * Works out a GET reply in the constructor: the RangeHeader verdict sets the status and headers,
 * and addText and addFile append pieces while summing contentLength. writeBody() later walks the
 * pieces to send any span of the body, copying file stretches through copyFile in 64 KiB chunks.
 */
#include "platform/net/FileReply.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/net/RangeHeader.h"

namespace {

std::string contentRangeOf(const RangeHeader::ByteRange& range, uint64_t fileSize) {
  // First 0 and last 499 of a 1000-byte file give "bytes 0-499/1000".
  return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" + std::to_string(fileSize);
}

bool copyFile(uint64_t offset, uint64_t length, const FileReply::ReadAt& read, const FileReply::Write& write) {
  std::array<char, 64 * 1024> buffer;
  while (length > 0) {
    const int64_t got = read(offset, buffer.data(), static_cast<size_t>(std::min<uint64_t>(length, buffer.size())));
    // A short read just loops on from where it stopped; a read of 0 (the file is shorter than
    // promised) or an error ends with false.
    if (got <= 0 || !write(buffer.data(), static_cast<size_t>(got))) return false;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<uint64_t>(got);
  }
  return true;
}

}  // namespace

FileReply::FileReply(std::optional<std::string_view> range, uint64_t fileSize, std::string contentType,
                     std::string_view boundary)
    : contentType_(std::move(contentType)) {
  // No Range header reads as an ignored one.
  const RangeHeader header = RangeHeader::parse(range.value_or(""), fileSize);
  const auto& ranges = header.ranges();
  switch (header.verdict()) {
    case RangeHeader::Verdict::WholeFile:
      addFile(0, fileSize);
      return;
    case RangeHeader::Verdict::Unsatisfiable:
      status_ = 416;
      contentType_.clear();
      contentRange_ = "bytes */" + std::to_string(fileSize);
      return;
    case RangeHeader::Verdict::Partial:
      status_ = 206;
      break;
  }
  if (ranges.size() == 1) {
    contentRange_ = contentRangeOf(ranges.front(), fileSize);
    addFile(ranges.front().first, ranges.front().length());
    return;
  }
  // Each part keeps the file's type in its own header, while the reply's type becomes multipart.
  const std::string partType = std::exchange(contentType_, "multipart/byteranges; boundary=" + std::string(boundary));
  const std::string delimiter = "--" + std::string(boundary);
  for (const auto& part : ranges) {
    // The CRLF before every later delimiter ends the previous part's file bytes.
    addText((&part == &ranges.front() ? "" : "\r\n") + delimiter + "\r\nContent-Type: " + partType +
            "\r\nContent-Range: " + contentRangeOf(part, fileSize) + "\r\n\r\n");
    addFile(part.first, part.length());
  }
  addText("\r\n" + delimiter + "--\r\n");
}

bool FileReply::writeBody(uint64_t offset, uint64_t length, const ReadAt& read, const Write& write) const {
  uint64_t pieceStart = 0;
  for (const Piece& piece : pieces_) {
    const uint64_t pieceEnd = pieceStart + piece.length;
    // Pieces wholly before offset are skipped; once one is written, offset equals the start of
    // each following piece.
    if (length > 0 && offset < pieceEnd) {
      // Every earlier piece was skipped or written whole, so offset is inside this one.
      const uint64_t skip = offset - pieceStart;
      const uint64_t count = std::min(length, pieceEnd - offset);
      const bool written = piece.text.empty() ? copyFile(piece.fileOffset + skip, count, read, write)
                                              : write(piece.text.data() + skip, static_cast<size_t>(count));
      if (!written) return false;
      offset += count;
      length -= count;
    }
    pieceStart = pieceEnd;
  }
  // Length left over means the span ran past the body's end.
  return length == 0;
}

void FileReply::addText(std::string text) {
  const uint64_t length = text.size();
  contentLength_ += length;
  pieces_.push_back({std::move(text), 0, length});
}

void FileReply::addFile(uint64_t offset, uint64_t length) {
  // Empty file pieces are dropped; the constructor's texts are never empty, so writeBody tells a
  // file piece by its empty text.
  if (length == 0) return;
  contentLength_ += length;
  pieces_.push_back({{}, offset, length});
}
