#include "download/MediaCheck.h"

#include "download/SegmentMedia.h"

void MediaCheck::add(std::string_view piece) {
  if (failed_ || piece.empty()) return;
  if (total_ == 0 && static_cast<unsigned char>(piece[0]) == SegmentMedia::kSyncByte) transportStream_ = true;
  // Blank lines may come before a page's first tag, in as many pieces as the server likes.
  if (!transportStream_ && !opened_) {
    const size_t first = piece.find_first_not_of(" \t\r\n");
    opened_ = first != std::string_view::npos;
    failed_ = opened_ && piece[first] == '<';
  }
  if (transportStream_) {
    constexpr uint64_t kPacket = SegmentMedia::kPacketBytes;
    // The first packet start at or after this piece's beginning.
    for (size_t at = (kPacket - total_ % kPacket) % kPacket; at < piece.size() && !failed_; at += kPacket) {
      failed_ = static_cast<unsigned char>(piece[at]) != SegmentMedia::kSyncByte;
    }
  }
  total_ += piece.size();
}

bool MediaCheck::isMedia() const {
  return !failed_ && total_ > 0 && (!transportStream_ || total_ % SegmentMedia::kPacketBytes == 0);
}
