/*
 * Builds the opening brackets level by level and closes them by reversing the collected closing
 * characters; Mixed with depth 3 gives [{"k":[1]}].
 */
#include "support/NestedJson.h"

std::string NestedJson::text(Shape shape, int depth) {
  std::string opening;
  std::string closing;
  for (int level = 0; level < depth; ++level) {
    const bool array = shape == Shape::Arrays || (shape == Shape::Mixed && level % 2 == 0);
    opening += array ? "[" : R"({"k":)";
    closing += array ? ']' : '}';
  }
  return opening + "1" + std::string(closing.rbegin(), closing.rend());
}

std::string NestedJson::envelope(Shape shape, int depth) {
  // The envelope's own braces add one level, so the data nests depth - 1 to make the whole text
  // nest depth.
  return R"({"status":200,"data":)" + text(shape, depth - 1) + "}";
}

int NestedJson::depthOf(const Value& value) {
  int depth = 0;
  // Follows front() while the value is a non-empty array or object; "[[1]]" counts 2 and a bare
  // number counts 0.
  for (const Value* level = &value; level->is_structured() && !level->empty(); level = &level->front()) ++depth;
  return depth;
}
