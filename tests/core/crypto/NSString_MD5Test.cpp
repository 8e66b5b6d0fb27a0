/*
 * Checks NSString_MD5: MD5Hash digests only as many leading UTF-8 bytes as the text has UTF-16
 * code units, so any non-ASCII text is cut short, while stringWithMD5OfFile digests a whole file
 * read in pieces and answers nullopt for a path it cannot read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/crypto/NSString_MD5.h"
#include "support/TempHome.h"

namespace {

TEST(NSString_MD5Test, DigestCoversAsManyUtf8BytesAsTheTextHasUtf16Units) {
  struct Case {
    std::string text;
    std::string digest;
  };
  const std::vector<Case> cases = {
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"123_abc_5", "0081197da4fe7ea7a55162fad806b77e"},
      // 2 UTF-16 units: the first 2 of its 6 UTF-8 bytes.
      {"中文", "ae3c8c42dde85f557dea5c4b9e07663e"},
      // One character outside the basic plane is 2 units: the first 2 of its 4 bytes.
      {"😀", "488b53197c272f240fe59f0142c2150b"},
      {"a😀b", "f0291c4412bd3de330b14a3a44756b24"},
      {"第1集 高清", "5cceb7c8824ec3b2d4f05674813b236b"},
  };
  // For ASCII, units and bytes agree, so "abc" and "123_abc_5" are digested whole.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(NSString_MD5::MD5Hash(test.text), test.digest);
  }
}

TEST(NSString_MD5Test, FileDigestReadsTheWholeFile) {
  TempHome home;
  const auto path = home.documents() / "file.bin";
  // Two whole read pieces and one byte more.
  std::ofstream(path, std::ios::binary) << std::string(8193, 'a');
  // 8193 bytes is 2 × 4096 + 1, so the last read returns a single byte that must still reach the
  // digest.
  EXPECT_EQ(NSString_MD5::stringWithMD5OfFile(path), "b7652d9bca37038c342cc0c492dd70f9");

  // Truncating the file to zero bytes gives the digest of empty input rather than nothing.
  std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
  EXPECT_EQ(NSString_MD5::stringWithMD5OfFile(path), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(NSString_MD5Test, FileDigestOfWhatCannotBeReadIsNothing) {
  TempHome home;
  EXPECT_EQ(NSString_MD5::stringWithMD5OfFile(home.documents() / "missing.bin"), std::nullopt);
  // A directory cannot be read as a file, so it gives nullopt like a missing path.
  EXPECT_EQ(NSString_MD5::stringWithMD5OfFile(home.documents()), std::nullopt);
}

}  // namespace
