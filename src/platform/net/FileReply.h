#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reply to a GET of one file, worked out before a byte is sent: its status, the headers that
// describe its body, and the body as a row of pieces (stretches of the file, with the part
// headers of a multipart/byteranges body between them), so that any stretch of the body can be
// written from its offset. The Range header is read by RangeHeader: 200 with the whole file, 206
// with one range, 206 multipart/byteranges with several, 416 with "bytes */SIZE" and no body.
class FileReply {
 public:
  // Reads up to `size` bytes of the file at `offset` into `into`: the count, 0 at its end, or
  // negative on an error (pread's contract).
  using ReadAt = std::function<int64_t(uint64_t offset, char* into, size_t size)>;
  // Sends bytes on; false when they cannot be sent.
  using Write = std::function<bool(const char* data, size_t size)>;

  // `range` is the Range header's value, absent when the request had none. `boundary` separates
  // the parts when several ranges are sent; it must not occur in the file.
  FileReply(std::optional<std::string_view> range, uint64_t fileSize, std::string contentType,
            std::string_view boundary);

  int status() const { return status_; }
  // The file's type, "multipart/byteranges; boundary=..." for several ranges, empty for 416.
  const std::string& contentType() const { return contentType_; }
  // "bytes first-last/size" for one range, "bytes */size" for 416, empty otherwise.
  const std::string& contentRange() const { return contentRange_; }
  uint64_t contentLength() const { return contentLength_; }

  // Writes the body's bytes from `offset` on, `length` of them; false when the body is shorter,
  // the file cannot be read as far as its size said, or a write fails.
  bool writeBody(uint64_t offset, uint64_t length, const ReadAt& read, const Write& write) const;

 private:
  // Literal text when `text` is set, else `length` bytes of the file from `fileOffset`.
  struct Piece {
    std::string text;
    uint64_t fileOffset = 0;
    uint64_t length = 0;
  };

  void addText(std::string text);
  void addFile(uint64_t offset, uint64_t length);

  int status_ = 200;
  std::string contentType_;
  std::string contentRange_;
  uint64_t contentLength_ = 0;
  std::vector<Piece> pieces_;
};
