#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/crypto/NSString_DES.h"
#include "platform/foundation/Base64.h"
#include "support/LogCapture.h"

namespace {

const std::string kKey = "k7%mq2Lr";

// The first block of the encrypted text alone: a whole block whose last byte is no valid padding
// unless the text said so.
std::string firstBlockOf(const std::string& plain) {
  const auto cipher = NSString_DES::encryptUseDESWithkey(plain, kKey);
  return Base64::encode(Base64::decode(*cipher)->substr(0, 8));
}

TEST(NSString_DESTest, KnownAnswers) {
  struct Case {
    std::string key;
    std::string plain;
    std::string cipher;
  };
  // The first case is the classic DES test vector (its block 85E813540F0AB405) followed by the
  // block of a full padding; the others were made by an independent DES implementation.
  const std::vector<Case> cases = {
      {"\x13\x34\x57\x79\x9B\xBC\xDF\xF1", "\x01\x23\x45\x67\x89\xAB\xCD\xEF", "hegTVA8KtAX98uF0SSki+A=="},
      {kKey, "", "EnIzlHEdDww="},
      {kKey, "abc", "zhvHNIKD1qM="},
      {kKey, "1234567", "nXW4i0D/GSM="},
      {kKey, "12345678", "RE8FIsP85BsScjOUcR0PDA=="},
      {kKey, R"({"status":200,"data":{"title":"中文"}})",
       "HW2LbjhUO2Xnch3GExMLYl8RNAquC0gE3XsmzwwmSskwfoL4LqgEQRJyM5RxHQ8M"},
      // Only the first 8 bytes of a longer key count.
      {kKey + "extra", "abc", "zhvHNIKD1qM="},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.cipher);
    EXPECT_EQ(NSString_DES::encryptUseDESWithkey(test.plain, test.key), test.cipher);
  }
  // The test vector's plain bytes are no UTF-8 text, so it does not decipher to a text.
  EXPECT_EQ(NSString_DES::decryptUseDESWithkey(cases[0].cipher, cases[0].key), std::nullopt);
  for (size_t i = 1; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].cipher);
    EXPECT_EQ(NSString_DES::decryptUseDESWithkey(cases[i].cipher, cases[i].key), cases[i].plain);
  }
}

TEST(NSString_DESTest, RoundTripsTextsOfEveryLength) {
  const std::vector<std::string> texts = {"", "a", "7 bytes", "8 bytes!", "第1集 高清 😀", std::string(1000, 'x')};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const auto cipher = NSString_DES::encryptUseDESWithkey(text, kKey);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(NSString_DES::decryptUseDESWithkey(*cipher, kKey), text);
  }
}

TEST(NSString_DESTest, ALargeReplyDeciphers) {
  // Larger than the fixed output buffer of 204,800 bytes the cipher once had.
  std::string reply = R"({"status":200,"data":[)";
  while (reply.size() < 300 * 1024) reply += R"({"title":"第1集","m3u8":"http://example.com/a.m3u8"},)";
  reply.back() = ']';
  reply += "}";

  const auto cipher = NSString_DES::encryptUseDESWithkey(reply, kKey);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(NSString_DES::decryptUseDESWithkey(*cipher, kKey), reply);
}

TEST(NSString_DESTest, MalformedCipherTextsGiveNothing) {
  const std::string twoBlocks = *Base64::decode(*NSString_DES::encryptUseDESWithkey("12345678", kKey));
  struct Case {
    const char* what;
    std::string cipher;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"not Base64", "@@@@", kKey},
      {"Base64 cut short", "zhvHNIKD1q", kKey},
      {"no bytes", "", kKey},
      {"one byte short of two blocks", Base64::encode(twoBlocks.substr(0, 15)), kKey},
      {"a block and a half", Base64::encode(twoBlocks.substr(0, 12)), kKey},
      {"last byte not padding", firstBlockOf("ABCDEFGH"), kKey},
      {"padding byte zero", firstBlockOf(std::string("ABCDEFG\0", 8)), kKey},
      {"padding bytes that disagree", firstBlockOf("ABCDEF\x03\x02"), kKey},
      {"plain bytes not UTF-8", *NSString_DES::encryptUseDESWithkey("\xFF\xFE", kKey), kKey},
      {"wrong key", "zhvHNIKD1qM=", "otherkey"},
      {"key shorter than 8 bytes", "zhvHNIKD1qM=", "k7%mq2L"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(NSString_DES::decryptUseDESWithkey(test.cipher, test.key), std::nullopt);
  }
}

TEST(NSString_DESTest, EncipheringWithAShortKeyFailsAndSaysSo) {
  LogCapture log;
  EXPECT_EQ(NSString_DES::encryptUseDESWithkey("abc", "short"), std::nullopt);
  EXPECT_TRUE(log.contains("DES加密失败"));
}

}  // namespace
