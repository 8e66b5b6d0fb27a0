/*
 * Turns one visual format string into layout constraints. parse() reads an optional orientation,
 * then alternates bracketed views with connections, optionally opened and closed by a "|" edge,
 * and records the elements, the connection after each one and each view's size predicates.
 * Constraints are built only after the whole string has been read, so syntax errors throw before
 * any constraint exists. All the helpers share one cursor, position_, which each consume, expect
 * and parse step moves past white space; fail throws std::invalid_argument naming the format and
 * cursor offset. A second parse on the same parser finds the cursor at the end and fails.
 */
#include "platform/ui/VisualFormatParser.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/ui/UIView.h"

namespace {

// A bare "-" connection becomes one of these gaps in addConnection: the sibling gap between two
// views, the edge gap when either side is the superview's edge.
constexpr CGFloat kStandardSiblingGap = 8;
constexpr CGFloat kStandardEdgeGap = 20;

// The cast to unsigned char keeps negative chars out of the <cctype> calls, where they are
// undefined; a name starts with a letter or underscore and continues with letters, digits or
// underscores.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// Metrics and views are held by reference, so both maps must outlive every call to parse.
VisualFormatParser::VisualFormatParser(std::string format, NSLayoutFormatOptions options,
                                       const LayoutMetrics& metrics, const LayoutViews& views)
    : format_(std::move(format)), options_(options), metrics_(metrics), views_(views) {}

NSLayoutConstraints VisualFormatParser::parse() {
  parseOrientation();

  // The elements in order (the edges as items without a view) and the connection after each one.
  std::vector<Item> elements;
  std::vector<Connection> connections;
  // Kept index for index with elements: an edge gets an empty entry, so sizes[i] always belongs to
  // elements[i].
  std::vector<std::vector<Predicate>> sizes;
  // Only the real views, in order, which addAlignment chains together.
  std::vector<Item> views;

  // A leading edge is an element without a view, and its connection is read at once; "|-[a]" gives
  // elements {edge} and connections {standard} before the first view.
  if (consume('|')) {
    elements.push_back({});
    connections.push_back(parseConnection());
    sizes.emplace_back();
  }
  for (;;) {
    skipSpaces();
    // Every element after the optional leading edge must be a bracketed view, so "|-|" fails here.
    if (!consume('[')) fail("expected a view in brackets");
    Item view = parseView();
    std::vector<Predicate> size;
    if (consume('(')) {
      size = parsePredicateList(true);
      expect(')');
    }
    expect(']');
    elements.push_back(view);
    sizes.push_back(std::move(size));
    views.push_back(view);
    // Ending right after a view leaves one connection fewer than elements, which the emission loop
    // relies on.
    if (atEnd()) break;
    // With no "-" this yields the touching connection, so "[a][b]" means a gap of 0.
    Connection connection = parseConnection();
    connections.push_back(std::move(connection));
    if (consume('|')) {
      elements.push_back({});
      sizes.emplace_back();
      // The closing edge must end the string; "[a]|[b]" fails here.
      if (!atEnd()) fail("nothing may follow the closing \"|\"");
      break;
    }
    // A trailing bare dash, as in "[a]-", parses as a standard connection and then fails here.
    if (atEnd()) fail("a connection must lead to a view or \"|\"");
  }

  // For each element its size constraints come first, then the connection to the element before
  // it, since connections[i - 1] joins elements i - 1 and i. "|-[a(50)]-[b]|" yields: a.width ==
  // 50, edge to a at 20, a to b at 8, then b to edge at 0.
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].view) addSizeConstraints(elements[i], sizes[i]);
    if (i > 0) addConnection(elements[i - 1], elements[i], connections[i - 1]);
  }
  addAlignment(views);
  // Moves the built list out; constraints_ is left valid but unspecified.
  return std::move(constraints_);
}

void VisualFormatParser::parseOrientation() {
  skipSpaces();
  // "V:" makes every size, gap and edge use the vertical attributes; "H:" or no prefix keeps the
  // horizontal ones.
  if (consume("V:")) {
    vertical_ = true;
  } else {
    consume("H:");
  }
}

VisualFormatParser::Item VisualFormatParser::parseView() {
  const std::string name = parseName();
  const auto found = views_.find(name);
  // A name mapped to a null view counts as missing.
  if (found == views_.end() || !found->second) fail("no view named \"" + name + "\" in the views");
  return {found->second, name};
}

VisualFormatParser::Connection VisualFormatParser::parseConnection() {
  // No dash means touching: one predicate that defaults to Equal, 0 and required priority.
  if (!consume('-')) return {false, {Predicate{}}};
  skipSpaces();
  // The next character is only peeked, so the "[" or "|" is left for the caller; this is the
  // standard gap, with no predicates.
  if (atEnd() || format_[position_] == '[' || format_[position_] == '|') return {true, {}};
  Connection connection;
  if (consume('(')) {
    // A connection's predicates may not name views, so a name here is read only as a metric.
    connection.predicates = parsePredicateList(false);
    expect(')');
  } else {
    Predicate gap;
    gap.constant = parseConstantOrMetric();
    if (consume('@')) gap.priority = parsePriority();
    connection.predicates.push_back(gap);
  }
  // Both forms must close with a dash, as in "-10-" or "-(>=10@750)-".
  expect('-');
  return connection;
}

std::vector<VisualFormatParser::Predicate> VisualFormatParser::parsePredicateList(bool allowViews) {
  // The list always holds at least one predicate; a missing first one fails inside
  // parseConstantOrMetric.
  std::vector<Predicate> predicates{parsePredicate(allowViews)};
  while (consume(',')) predicates.push_back(parsePredicate(allowViews));
  return predicates;
}

VisualFormatParser::Predicate VisualFormatParser::parsePredicate(bool allowViews) {
  Predicate predicate;
  if (consume("==")) {
    predicate.relation = NSLayoutRelation::Equal;
  } else if (consume("<=")) {
    predicate.relation = NSLayoutRelation::LessThanOrEqual;
  } else if (consume(">=")) {
    predicate.relation = NSLayoutRelation::GreaterThanOrEqual;
  }
  skipSpaces();
  // A name that is a known, non-null view becomes the object; otherwise the cursor is moved back
  // to the name's start, which parseName had passed, and the same name is read as a metric. A name
  // found in both maps resolves to the view.
  if (allowViews && position_ < format_.size() && isNameStart(format_[position_])) {
    const size_t start = position_;
    const std::string name = parseName();
    if (const auto view = views_.find(name); view != views_.end() && view->second) {
      predicate.view = view->second;
    } else {
      position_ = start;
      predicate.constant = parseConstantOrMetric();
    }
  } else {
    predicate.constant = parseConstantOrMetric();
  }
  // Each predicate carries its own priority; without "@" it keeps the required default.
  if (consume('@')) predicate.priority = parsePriority();
  return predicate;
}

CGFloat VisualFormatParser::parseConstantOrMetric() {
  // parseNumber leaves the cursor where it was when no digits follow, so the metric name can be
  // read from the same place.
  if (const auto number = parseNumber()) return *number;
  skipSpaces();
  if (position_ >= format_.size() || !isNameStart(format_[position_])) fail("expected a number or a metric name");
  const std::string name = parseName();
  const auto metric = metrics_.find(name);
  if (metric == metrics_.end()) fail("no metric named \"" + name + "\"");
  return metric->second;
}

UILayoutPriority VisualFormatParser::parsePriority() {
  const CGFloat priority = parseConstantOrMetric();
  // The priority may come from a metric, and is range-checked after it is resolved.
  if (priority < 1 || priority > UILayoutPriorityRequired) fail("a priority must lie between 1 and 1000");
  return static_cast<UILayoutPriority>(priority);
}

std::string VisualFormatParser::parseName() {
  skipSpaces();
  const size_t start = position_;
  if (position_ < format_.size() && isNameStart(format_[position_])) {
    while (position_ < format_.size() && isNameChar(format_[position_])) ++position_;
  }
  // Nothing consumed means the text did not start like a name.
  if (position_ == start) fail("expected a name");
  return format_.substr(start, position_ - start);
}

// Scans an optional sign, then a run of digits and dots; a sign with no digits returns nullopt
// without moving the cursor.
std::optional<CGFloat> VisualFormatParser::parseNumber() {
  skipSpaces();
  size_t end = position_;
  if (end < format_.size() && (format_[end] == '-' || format_[end] == '+')) ++end;
  const size_t digits = end;
  while (end < format_.size() && (std::isdigit(static_cast<unsigned char>(format_[end])) || format_[end] == '.')) ++end;
  if (end == digits) return std::nullopt;
  const std::string text = format_.substr(position_, end - position_);
  size_t used = 0;
  CGFloat value = 0;
  // std::stod must use the whole scanned text: "1.2.3" is scanned in full but stod stops after
  // "1.2", so it fails as malformed. A lone "." makes stod throw std::invalid_argument and an
  // oversized value throws std::out_of_range, both std::logic_error, and both are reported the
  // same way.
  try {
    value = std::stod(text, &used);
  } catch (const std::logic_error&) {
    used = 0;
  }
  if (used != text.size()) fail("malformed number \"" + text + "\"");
  // The cursor moves only once the number is known to be good.
  position_ = end;
  return value;
}

// Each predicate sets the size along the format's axis: a constant against no attribute, or, with
// a view as object, the same attribute of that view times 1 plus 0. "[a(>=50,==b)]" in H: gives
// a.width >= 50 and a.width == b.width.
void VisualFormatParser::addSizeConstraints(const Item& item, const std::vector<Predicate>& predicates) {
  const auto attribute = vertical_ ? NSLayoutAttribute::Height : NSLayoutAttribute::Width;
  for (const Predicate& predicate : predicates) {
    const auto toAttribute = predicate.view ? attribute : NSLayoutAttribute::NotAnAttribute;
    constraints_.push_back(std::make_shared<NSLayoutConstraint>(item.view, attribute, predicate.relation,
                                                                predicate.view, toAttribute, 1.0,
                                                                predicate.view ? 0 : predicate.constant,
                                                                predicate.priority));
  }
}

// The later item's near edge relates to the earlier item's far edge; at the closing edge the
// superview comes first, so that every gap reads as a positive constant.
void VisualFormatParser::addConnection(const Item& before, const Item& after, const Connection& connection) {
  const auto nearEdge = vertical_ ? NSLayoutAttribute::Top : NSLayoutAttribute::Leading;
  const auto farEdge = vertical_ ? NSLayoutAttribute::Bottom : NSLayoutAttribute::Trailing;
  // Any edge takes the standard gap of 20 rather than 8.
  const bool toEdge = !before.view || !after.view;
  std::vector<Predicate> predicates = connection.predicates;
  // A standard connection is replaced by one Equal predicate at required priority.
  if (connection.standard) {
    Predicate standard;
    standard.constant = toEdge ? kStandardEdgeGap : kStandardSiblingGap;
    predicates = {standard};
  }
  for (const Predicate& predicate : predicates) {
    std::shared_ptr<NSLayoutConstraint> constraint;
    // "|-20-[a]" gives a.leading == superview.leading + 20.
    if (!before.view) {
      constraint = std::make_shared<NSLayoutConstraint>(after.view, nearEdge, predicate.relation, superviewOf(after),
                                                        nearEdge, 1.0, predicate.constant, predicate.priority);
    } else if (!after.view) {
      // "[a]-(>=10)-|" gives superview.trailing >= a.trailing + 10.
      constraint = std::make_shared<NSLayoutConstraint>(superviewOf(before), farEdge, predicate.relation, before.view,
                                                        farEdge, 1.0, predicate.constant, predicate.priority);
    } else {
      // "[a]-8-[b]" gives b.leading == a.trailing + 8.
      constraint = std::make_shared<NSLayoutConstraint>(after.view, nearEdge, predicate.relation, before.view, farEdge,
                                                        1.0, predicate.constant, predicate.priority);
    }
    constraints_.push_back(std::move(constraint));
  }
}

void VisualFormatParser::addAlignment(const std::vector<Item>& items) {
  // Each set option links every view to the one before it on that attribute: AlignAllTop over
  // "H:[a][b][c]" gives b.top == a.top and c.top == b.top. A single view gets none.
  static constexpr std::pair<NSLayoutFormatOptions, NSLayoutAttribute> kAlignments[] = {
      {NSLayoutFormatAlignAllLeft, NSLayoutAttribute::Left},
      {NSLayoutFormatAlignAllRight, NSLayoutAttribute::Right},
      {NSLayoutFormatAlignAllTop, NSLayoutAttribute::Top},
      {NSLayoutFormatAlignAllBottom, NSLayoutAttribute::Bottom},
      {NSLayoutFormatAlignAllLeading, NSLayoutAttribute::Leading},
      {NSLayoutFormatAlignAllTrailing, NSLayoutAttribute::Trailing},
      {NSLayoutFormatAlignAllCenterX, NSLayoutAttribute::CenterX},
      {NSLayoutFormatAlignAllCenterY, NSLayoutAttribute::CenterY},
      {NSLayoutFormatAlignAllBaseline, NSLayoutAttribute::Baseline},
  };
  for (const auto& [option, attribute] : kAlignments) {
    if (!(options_ & option)) continue;
    const bool horizontalAttribute = attribute == NSLayoutAttribute::Left || attribute == NSLayoutAttribute::Right ||
                                     attribute == NSLayoutAttribute::Leading ||
                                     attribute == NSLayoutAttribute::Trailing || attribute == NSLayoutAttribute::CenterX;
    // The attribute must run across the format's axis: left, right, leading, trailing and centerX
    // are allowed only in a V: format, the others only in H:.
    if (horizontalAttribute != vertical_) {
      fail("an align option must lie across the format's axis");
    }
    for (size_t i = 1; i < items.size(); ++i) {
      constraints_.push_back(NSLayoutConstraint::constraintWithItem(items[i].view, attribute, NSLayoutRelation::Equal,
                                                                    items[i - 1].view, attribute, 1.0, 0));
    }
  }
}

std::shared_ptr<LayoutItem> VisualFormatParser::superviewOf(const Item& item) {
  // The first view that touches an edge supplies the superview; the cached one then serves both
  // edges.
  if (!superview_) superview_ = item.view->layoutSuperview();
  if (!superview_) fail("\"|\" needs a superview, and view \"" + item.name + "\" has none");
  return superview_;
}

void VisualFormatParser::skipSpaces() {
  while (position_ < format_.size() && std::isspace(static_cast<unsigned char>(format_[position_]))) ++position_;
}

bool VisualFormatParser::atEnd() {
  // Trailing white space counts as the end, so "[a] " finishes cleanly.
  skipSpaces();
  return position_ >= format_.size();
}

bool VisualFormatParser::consume(char expected) {
  skipSpaces();
  if (position_ >= format_.size() || format_[position_] != expected) return false;
  ++position_;
  return true;
}

bool VisualFormatParser::consume(const char* expected) {
  skipSpaces();
  const size_t length = std::strlen(expected);
  // std::string::compare clips the length at the string's end, so a match cut short by the end
  // compares unequal.
  if (format_.compare(position_, length, expected) != 0) return false;
  position_ += length;
  return true;
}

void VisualFormatParser::expect(char expected) {
  if (!consume(expected)) fail(std::string("expected \"") + expected + "\"");
}

void VisualFormatParser::fail(const std::string& what) const {
  // The message holds the whole format and the offset where reading stopped.
  throw std::invalid_argument("visual format \"" + format_ + "\", at " + std::to_string(position_) + ": " + what);
}
