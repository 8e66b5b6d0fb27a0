#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/ApiResponse.h"
#include "platform/foundation/JsonText.h"
#include "support/NestedJson.h"

namespace {

using Shape = NestedJson::Shape;

constexpr int kLimit = JsonText::kMaxDepth;
// Far past the few thousand levels at which a recursive copy or print overflows the stack under
// the sanitizers.
constexpr int kDeep = 100000;

struct Case {
  std::string name;
  Shape shape;
  bool inEnvelope;  // nested inside the envelope's data, else the whole text

  std::string text(int depth) const {
    return inEnvelope ? NestedJson::envelope(shape, depth) : NestedJson::text(shape, depth);
  }
};

const std::vector<Case>& shapes() {
  static const std::vector<Case> cases{
      {"arrays", Shape::Arrays, false},
      {"dictionaries", Shape::Dictionaries, false},
      {"mixed", Shape::Mixed, false},
      {"arrays in data", Shape::Arrays, true},
      {"dictionaries in data", Shape::Dictionaries, true},
      {"mixed in data", Shape::Mixed, true},
  };
  return cases;
}

TEST(ApiResponseTest, ADocumentNestedPastTheLimitIsUnreadable) {
  for (const auto& c : shapes()) {
    for (const int depth : {kLimit + 1, kDeep}) {
      SCOPED_TRACE(c.name + " " + std::to_string(depth));
      const std::string text = c.text(depth);
      EXPECT_TRUE(ModelValue::parseJson(text).is_null());
      if (c.inEnvelope) {
        EXPECT_EQ(ApiResponse::initWithJson(text), nullptr);
      }
    }
  }
}

TEST(ApiResponseTest, ADocumentNestedToTheLimitReadsWhole) {
  for (const auto& c : shapes()) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text(kLimit);
    // Printing recurses once per level, as copying does.
    EXPECT_EQ(describe(ModelValue::parseJson(text)), text);
    if (!c.inEnvelope) continue;
    const auto response = ApiResponse::initWithJson(text);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->status, 200u);
    EXPECT_EQ(NestedJson::depthOf(response->data.value), kLimit - 1);
  }
}

}  // namespace
