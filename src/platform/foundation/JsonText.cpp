#include "platform/foundation/JsonText.h"

#include <cstddef>

namespace {

// The library's own document builder, the one Value::parse uses (it sits in nlohmann::detail; the
// SAX interface it implements is public), behind a count of the open arrays and dictionaries.
// Declining one that opens too deep ends the parse at once, so a rejected text costs no more than
// reading up to that point. The parser and the builder keep their stacks on the heap and a Value is
// destroyed without recursion, so neither the parse nor dropping a part-built document recurses.
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(Value& root) : builder_(root, false) {}

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(Value::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(Value::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(Value::number_float_t value, const Value::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(Value::string_t& value) { return builder_.string(value); }
  bool binary(Value::binary_t& value) { return builder_.binary(value); }
  bool key(Value::string_t& value) { return builder_.key(value); }
  bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
    return builder_.parse_error(position, token, error);
  }

 private:
  bool enter() { return ++depth_ <= JsonText::kMaxDepth; }

  nlohmann::detail::json_sax_dom_parser<Value> builder_;
  int depth_ = 0;
};

}  // namespace

std::optional<Value> JsonText::parse(const std::string& text) {
  Value parsed;
  DepthLimitedBuilder builder(parsed);
  if (!Value::sax_parse(text, &builder)) return std::nullopt;
  return parsed;
}
