/*
 * Checks how FileReply turns an optional Range header and a file size into a status, headers and
 * body. The body is never held whole: writeBody reads the file through a pread-like callback and
 * hands the bytes to a sink, for any stretch of the body, which may be multipart.
 */
#include "platform/net/FileReply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Reads from `file` as pread reads a descriptor.
FileReply::ReadAt readerOf(const std::string& file) {
  // Mirrors pread: it returns 0 at or past the end and a short count near it, so reading 4 bytes
  // at offset 8 of the 10-byte file gives "ij" and 2.
  return [&file](uint64_t offset, char* into, size_t size) -> int64_t {
    if (offset >= file.size()) return 0;
    const size_t count = std::min<size_t>(size, file.size() - offset);
    std::memcpy(into, file.data() + offset, count);
    return static_cast<int64_t>(count);
  };
}

// The body's bytes from `offset` on, `length` of them; "<failed>" when writeBody reports a failure.
std::string bodyOf(const FileReply& reply, const std::string& file, uint64_t offset, uint64_t length) {
  std::string body;
  const bool written = reply.writeBody(offset, length, readerOf(file), [&body](const char* data, size_t size) {
    body.append(data, size);
    return true;
  });
  // The marker cannot be confused with a real body, because kFile has no angle brackets.
  return written ? body : "<failed>";
}

std::string wholeBodyOf(const FileReply& reply, const std::string& file) {
  return bodyOf(reply, file, 0, reply.contentLength());
}

const std::string kFile = "abcdefghij";

TEST(FileReplyTest, AnswersWithTheWholeFileOneRangeOr416) {
  const FileReply whole(std::nullopt, kFile.size(), "video/mp2t", "B");
  EXPECT_EQ(whole.status(), 200);
  EXPECT_EQ(whole.contentType(), "video/mp2t");
  EXPECT_EQ(whole.contentRange(), "");
  EXPECT_EQ(wholeBodyOf(whole, kFile), kFile);

  // A Range value that does not parse is ignored, and the whole file is sent with 200 rather than
  // an error.
  const FileReply ignored("bytes=abc", kFile.size(), "video/mp2t", "B");
  EXPECT_EQ(ignored.status(), 200);
  EXPECT_EQ(wholeBodyOf(ignored, kFile), kFile);

  const FileReply one("bytes=2-4", kFile.size(), "video/mp2t", "B");
  EXPECT_EQ(one.status(), 206);
  EXPECT_EQ(one.contentType(), "video/mp2t");
  EXPECT_EQ(one.contentRange(), "bytes 2-4/10");
  EXPECT_EQ(one.contentLength(), 3u);
  EXPECT_EQ(wholeBodyOf(one, kFile), "cde");

  const FileReply none("bytes=10-", kFile.size(), "video/mp2t", "B");
  EXPECT_EQ(none.status(), 416);
  EXPECT_EQ(none.contentType(), "");
  EXPECT_EQ(none.contentRange(), "bytes */10");
  EXPECT_EQ(none.contentLength(), 0u);

  const FileReply empty(std::nullopt, 0, "video/mp2t", "B");
  EXPECT_EQ(empty.status(), 200);
  EXPECT_EQ(empty.contentLength(), 0u);
}

TEST(FileReplyTest, SeveralRangesMakeAMultipartBodyOfExactlyItsLength) {
  // The parts come out ordered by start even though the header lists "7-" first, and the open end
  // of "7-" is filled in as 7-9.
  const FileReply reply("bytes=7-,0-1", kFile.size(), "video/mp2t", "XYZ");
  EXPECT_EQ(reply.status(), 206);
  EXPECT_EQ(reply.contentType(), "multipart/byteranges; boundary=XYZ");
  EXPECT_EQ(reply.contentRange(), "");
  const std::string expected =
      "--XYZ\r\nContent-Type: video/mp2t\r\nContent-Range: bytes 0-1/10\r\n\r\nab"
      "\r\n--XYZ\r\nContent-Type: video/mp2t\r\nContent-Range: bytes 7-9/10\r\n\r\nhij"
      "\r\n--XYZ--\r\n";
  EXPECT_EQ(wholeBodyOf(reply, kFile), expected);
  EXPECT_EQ(reply.contentLength(), expected.size());
}

TEST(FileReplyTest, AnyStretchOfTheBodyIsWrittenFromItsOffset) {
  // The suffix "-1" means the last byte only, 9-9, so this body has three parts.
  const FileReply reply("bytes=1-2,5-6,-1", kFile.size(), "video/mp2t", "XYZ");
  const std::string whole = wholeBodyOf(reply, kFile);
  ASSERT_EQ(whole.size(), reply.contentLength());
  // Every start offset is tried with lengths of 0, 1 and 7 and with the rest of the body, so each
  // cut through a boundary line, a part header and file bytes gets checked.
  for (uint64_t offset = 0; offset <= whole.size(); ++offset) {
    for (const uint64_t length : {uint64_t{0}, uint64_t{1}, uint64_t{7}, whole.size() - offset}) {
      if (offset + length > whole.size()) continue;
      EXPECT_EQ(bodyOf(reply, kFile, offset, length), whole.substr(offset, length)) << offset << "+" << length;
    }
  }
  // Asking for one byte more than contentLength fails instead of writing a short body.
  EXPECT_EQ(bodyOf(reply, kFile, 0, whole.size() + 1), "<failed>") << "past the end of the body";
}

TEST(FileReplyTest, AFileShorterThanItsSizeOrARefusedWriteFails) {
  // The declared size is 5 bytes longer than the file, so the reader returns 0 early and writeBody
  // reports a failure.
  const FileReply reply(std::nullopt, kFile.size() + 5, "video/mp2t", "B");
  EXPECT_EQ(wholeBodyOf(reply, kFile), "<failed>");

  const FileReply fits(std::nullopt, kFile.size(), "video/mp2t", "B");
  // A sink that refuses its first write makes writeBody return false.
  EXPECT_FALSE(fits.writeBody(0, kFile.size(), readerOf(kFile), [](const char*, size_t) { return false; }));
}

}  // namespace
