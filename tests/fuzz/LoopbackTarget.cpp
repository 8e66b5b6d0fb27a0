// The loopback server as any local process can reach it: the input's first line is the request
// target, its second line (when there is one) the Range header's value. The path goes through the
// root check directly, then the whole request goes over a socket to a running server, which
// answers through its Range handling; the Range value also goes through the server's Range reading
// directly. Nothing outside the root is ever served, and every range sent back lies inside its
// file and holds the file's bytes.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/FuzzTarget.h"
#include "platform/net/CacheRootPath.h"
#include "platform/net/LoopbackFileServer.h"
#include "platform/net/RangeHeader.h"
#include "support/RawHttp.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

const std::string kSecret = "a file beside the root, never served";

// The files under the root, of distinct sizes so that a reply's total names its file.
struct ServedFile {
  const char* path;
  std::string bytes;
};

std::string segmentBytes() {
  std::string bytes(1000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

const ServedFile kServed[] = {
    {"site/42/1/abc.ts", segmentBytes()},
    {"site/42/1/playlist.m3u8", "#EXTM3U\n#EXTINF:10,\nhttp://127.0.0.1:12345/site/42/1/abc.ts\n#EXT-X-ENDLIST\n"},
};

// A cache root with its files and links that point out of it, and a server on it, made once for
// the process: requests only read, so no input changes what the next one finds.
class ServedRoot {
 public:
  ServedRoot() : root_(home_.documents() / "http") {
    for (const auto& file : kServed) write(root_ / file.path, file.bytes);
    write(home_.documents() / "secret.txt", kSecret);
    fs::create_symlink(home_.documents() / "secret.txt", root_ / "link.ts");
    fs::create_directory_symlink(home_.documents(), root_ / "site" / "up");
    server_.setPort(0);
    server_.setDocumentRoot(root_);
    Fuzz::check(server_.start(), "the loopback server starts");
    canonicalRoot_ = fs::canonical(root_);
  }

  const fs::path& root() const { return root_; }
  const fs::path& canonicalRoot() const { return canonicalRoot_; }
  int port() const { return server_.listeningPort(); }

 private:
  static void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  TempHome home_;
  fs::path root_;
  fs::path canonicalRoot_;
  LoopbackFileServer server_;
};

ServedRoot& servedRoot() {
  static ServedRoot root;
  return root;
}

void checkPath(std::string_view requestPath) {
  const auto& served = servedRoot();
  const auto file = CacheRootPath::resolve(served.root(), requestPath);
  if (!file) return;
  const auto inside = fs::weakly_canonical(*file).lexically_relative(served.canonicalRoot());
  Fuzz::check(!inside.empty() && *inside.begin() != ".." && *inside.begin() != ".",
              "a resolved path stays below the root");
}

// The request target as a client puts it on the wire, where the server decodes it back before the
// path check: white space and control bytes, and every "?" after the first, percent-encoded; an
// empty target is "/". Sent raw, the server's request line refuses them with a 400 and then keeps
// the connection open for another request until its keep-alive time-out, a second per input.
std::string onTheWire(std::string_view target) {
  if (target.empty()) return "/";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string wire;
  bool queryStarted = false;
  for (const char c : target) {
    const auto byte = static_cast<unsigned char>(c);
    const bool secondQuery = c == '?' && std::exchange(queryStarted, true);
    if (byte > ' ' && byte != 0x7F && !secondQuery) {
      wire += c;
    } else {
      wire += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  return wire;
}

// A header value without the control bytes a header line cannot hold.
std::string headerValue(std::string_view value) {
  std::string text(value);
  std::erase_if(text, [](char c) { return (static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 0x7F; });
  return text;
}

// The server's own Range reading, checked directly for every served size: what it keeps lies inside
// the file, ascending, apart, and never more than the file.
void checkRangeHeader(std::string_view range) {
  for (const auto& file : kServed) {
    const uint64_t size = file.bytes.size();
    const auto header = RangeHeader::parse(range, size);
    if (header.verdict() != RangeHeader::Verdict::Partial) {
      Fuzz::check(header.ranges().empty(), "only a partial answer names ranges");
      continue;
    }
    Fuzz::check(!header.ranges().empty() && header.ranges().size() <= RangeHeader::kMaxRanges,
                "a partial answer names a few ranges");
    uint64_t total = 0;
    std::optional<uint64_t> previousLast;
    for (const auto& part : header.ranges()) {
      Fuzz::check(part.first <= part.last && part.last < size, "a range lies inside its file");
      Fuzz::check(!previousLast || part.first > *previousLast + 1, "ranges ascend and stay apart");
      previousLast = part.last;
      total += part.length();
    }
    Fuzz::check(total <= size, "the ranges hold no more than the file");
  }
}

// The numbers of a "first-last/total" text; nothing for another shape.
std::optional<std::array<uint64_t, 3>> contentRangeOf(std::string_view text) {
  constexpr char kSeparators[] = {'-', '/'};
  std::array<uint64_t, 3> numbers{};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (size_t i = 0; i < numbers.size(); ++i) {
    const auto [next, error] = std::from_chars(at, end, numbers[i]);
    if (error != std::errc()) return std::nullopt;
    if (i < std::size(kSeparators) && (next == end || *next != kSeparators[i])) return std::nullopt;
    at = next + 1;
  }
  return numbers;
}

// Every "Content-Range: bytes first-last/total" of the reply lies inside a file of that total; a
// single range's body is that part of the file.
void checkRanges(const std::string& reply) {
  static constexpr std::string_view kField = "Content-Range: bytes ";
  size_t parts = 0;
  std::string lastPart;
  for (size_t at = reply.find(kField); at != std::string::npos; at = reply.find(kField, at + 1)) {
    const size_t start = at + kField.size();
    if (std::string_view(reply).substr(start, 2) == "*/") {
      Fuzz::check(RawHttp::statusOf(reply) == 416, "only a refused range names no bytes");
      continue;
    }
    const auto numbers = contentRangeOf(std::string_view(reply).substr(start, reply.find('\r', start) - start));
    Fuzz::check(numbers.has_value(), "a Content-Range reads as first-last/total");
    const uint64_t first = (*numbers)[0], last = (*numbers)[1], total = (*numbers)[2];
    Fuzz::check(first <= last && last < total, "a range sent back lies inside its file");
    const auto file = std::find_if(std::begin(kServed), std::end(kServed),
                                   [total](const ServedFile& served) { return served.bytes.size() == total; });
    Fuzz::check(file != std::end(kServed), "a range names the size of a served file");
    lastPart = file->bytes.substr(first, last - first + 1);
    ++parts;
  }
  if (parts == 1 && RawHttp::statusOf(reply) == 206) {
    Fuzz::check(RawHttp::bodyOf(reply) == lastPart, "a single range holds the file's bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Fuzz::bytesOf(data, size);
  const auto [target, rest] = Fuzz::splitFirstLine(input);
  const bool hasRange = target.size() < input.size();
  const std::string_view range = Fuzz::splitFirstLine(rest).first;
  checkPath(target);
  if (hasRange) checkRangeHeader(range);

  std::string request = "GET " + onTheWire(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (hasRange) request += "Range: " + headerValue(range) + "\r\n";
  request += "Connection: close\r\n\r\n";
  const std::string reply = RawHttp::exchange(servedRoot().port(), request, std::chrono::milliseconds(2000));
  Fuzz::check(reply.find(kSecret) == std::string::npos, "nothing outside the root is served");
  checkRanges(reply);
  return 0;
}
