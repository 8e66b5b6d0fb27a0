#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// What a Range request header asks of a file of a known size (RFC 9110, section 14). Where the
// RFC leaves the choice to the server, this reading takes the one that keeps every reply within
// the file's size:
// - Only the "bytes" unit is understood, in any letter case. Another unit, and a value off the
//   grammar (no "=", no range at all, a range other than "first-last", "first-" or "-suffix",
//   anything but digits in a number, a last byte before the first), is ignored: the reply is the
//   whole file, as for a request without Range.
// - A header with more than kMaxRanges ranges is ignored too. Players ask for one; hundreds of
//   small or overlapping ranges only ever come from a broken client or an attack.
// - A range that starts at or past the end of the file, and a suffix of zero bytes, cannot be
//   served and is left out; when no range is left the answer is 416.
// - A last byte past the end means the file's last byte; a suffix longer than the file means the
//   whole file; a number too large for 64 bits counts as past the end.
// - Overlapping and touching ranges are merged, and what remains is sent in ascending order.
class RangeHeader {
 public:
  static constexpr size_t kMaxRanges = 8;

  // A stretch of the file, from its first to its last byte, both included.
  struct ByteRange {
    uint64_t first = 0;
    uint64_t last = 0;

    uint64_t length() const { return last - first + 1; }
    bool operator==(const ByteRange&) const = default;
  };

  enum class Verdict { WholeFile, Partial, Unsatisfiable };

  // `value` is the header's value as received, e.g. "bytes=0-1023".
  static RangeHeader parse(std::string_view value, uint64_t fileSize);

  Verdict verdict() const { return verdict_; }
  // Inside the file, ascending, neither overlapping nor touching; empty unless Partial.
  const std::vector<ByteRange>& ranges() const { return ranges_; }

 private:
  RangeHeader(Verdict verdict, std::vector<ByteRange> ranges) : verdict_(verdict), ranges_(std::move(ranges)) {}

  Verdict verdict_;
  std::vector<ByteRange> ranges_;
};
