/*
 * Turns one console line into a ConsoleCommand or an error text. parse trims the line, splits the
 * verb off at the first blank and checks the rest with helpers that accept only a whole,
 * well-formed argument. splitScript cuts a script at each ";" into lines for parse.
 */
#include "platform/ui/ConsoleCommandParser.h"
#include "platform/foundation/Trimmed.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

using Verb = ConsoleCommand::Verb;

constexpr std::string_view kBlanks = " \t\r\n";

// The whole text must be a decimal number above 0. Empty text, a sign, trailing characters or 0
// give nothing.
std::optional<size_t> positiveNumber(std::string_view text) {
  size_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number == 0) return std::nullopt;
  return number;
}

// strtod needs a terminated string, hence the copy. Empty text, leftover characters, infinity, NaN
// or a negative value give nothing; 0 is accepted.
std::optional<double> seconds(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || *end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

// The numbers of a text of blank-separated numbers, or nothing when a word is not one.
std::optional<std::vector<double>> numbers(std::string_view text) {
  // Empty or all-blank text gives an empty list rather than nothing, so callers check the count.
  std::vector<double> values;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    values.push_back(value);
  }
  return values;
}

std::optional<SwipeDirection> direction(std::string_view text) {
  static const std::map<std::string_view, SwipeDirection> directions{
      {"up", SwipeDirection::Up},
      {"down", SwipeDirection::Down},
      {"left", SwipeDirection::Left},
      {"right", SwipeDirection::Right},
  };
  const auto found = directions.find(text);
  if (found == directions.end()) return std::nullopt;
  return found->second;
}

ConsoleCommandParser::Result failure(std::string error) { return {std::nullopt, std::move(error)}; }

ConsoleCommandParser::Result success(ConsoleCommand command) { return {std::move(command), {}}; }

}  // namespace

ConsoleCommandParser::Result ConsoleCommandParser::parse(std::string_view line) {
  line = trimmed(line, kBlanks);
  // A blank line yields neither a command nor an error.
  if (line.empty()) return {};
  const size_t blank = line.find_first_of(kBlanks);
  const std::string_view verb = line.substr(0, blank);
  const std::string_view argument = blank == std::string_view::npos ? std::string_view{} : trimmed(line.substr(blank), kBlanks);

  static const std::map<std::string_view, Verb> bare{
      {"dump", Verb::Dump},     {"back", Verb::Back}, {"delete", Verb::Delete},
      {"return", Verb::Return}, {"quit", Verb::Quit},
  };
  if (const auto found = bare.find(verb); found != bare.end()) {
    if (!argument.empty()) return failure(std::string(verb) + " takes no argument");
    // Designated initializers must name ConsoleCommand's members in their declared order.
    return success({.verb = found->second});
  }
  if (verb == "tap") {
    if (argument.empty()) return failure("tap needs a text, or the x and y of a point in the window");
    // Two numbers are a point: no text the app shows is a pair of numbers.
    if (const auto point = numbers(argument); point && point->size() == 2) {
      return success({.verb = Verb::Tap, .point = CGPoint{(*point)[0], (*point)[1]}});
    }
    return success({.verb = Verb::Tap, .text = std::string(argument)});
  }
  if (verb == "drag") {
    const auto values = numbers(argument);
    // "drag 0 0 100 0" takes kDragSeconds and "drag 0 0 100 0 1.5" takes 1.5 s. A word that is not
    // a number fails, as do fewer than four numbers, more than five, or a fifth of 0 or below.
    if (!values || values->size() < 4 || values->size() > 5 || (values->size() == 5 && (*values)[4] <= 0)) {
      return failure("drag needs X1 Y1 X2 Y2 in the window and, if given, a number of seconds above 0");
    }
    const auto& v = *values;
    return success({.verb = Verb::Drag,
                    .point = CGPoint{v[0], v[1]},
                    .to = CGPoint{v[2], v[3]},
                    .seconds = v.size() == 5 ? v[4] : kDragSeconds});
  }
  if (verb == "type") {
    if (argument.empty()) return failure("type needs a text");
    return success({.verb = Verb::Type, .text = std::string(argument)});
  }
  if (verb == "tap-tab") {
    // A bare "tap-tab" gives empty text, which positiveNumber rejects.
    const auto tab = positiveNumber(argument);
    if (!tab) return failure("tap-tab needs a tab number (1 for the leftmost tab)");
    return success({.verb = Verb::TapTab, .tab = *tab});
  }
  if (verb == "swipe") {
    // The first word must be a direction, so "swipe" alone fails. The rest, possibly empty, is
    // where the finger starts.
    const size_t end = argument.find_first_of(kBlanks);
    const auto towards = direction(argument.substr(0, end));
    if (!towards) return failure("swipe needs up, down, left or right");
    const std::string_view over = end == std::string_view::npos ? std::string_view{} : trimmed(argument.substr(end), kBlanks);
    return success({.verb = Verb::Swipe, .text = std::string(over), .direction = *towards});
  }
  if (verb == "wait-for" || verb == "wait-gone") {
    if (argument.empty()) return failure(std::string(verb) + " needs a text");
    // The wait is bounded by kWaitForLimit; the line cannot set it.
    return success({.verb = verb == "wait-for" ? Verb::WaitFor : Verb::WaitGone,
                    .text = std::string(argument),
                    .seconds = kWaitForLimit});
  }
  if (verb == "shot") {
    if (argument.empty()) return failure("shot needs the path of a PNG file to write");
    return success({.verb = Verb::Shot, .text = std::string(argument)});
  }
  if (verb == "open-url") {
    if (argument.empty()) return failure("open-url needs an address, and perhaps the application returning it");
    // Only the first word is the address; whatever follows, trimmed, names the source.
    const size_t end = argument.find_first_of(kBlanks);
    const std::string_view from = end == std::string_view::npos ? std::string_view{} : trimmed(argument.substr(end), kBlanks);
    return success({.verb = Verb::OpenURL, .text = std::string(argument.substr(0, end)), .source = std::string(from)});
  }
  if (verb == "wait") {
    const auto span = seconds(argument);
    if (!span) return failure("wait needs a number of seconds");
    return success({.verb = Verb::Wait, .seconds = *span});
  }
  return failure("unknown command \"" + std::string(verb) +
                 "\" (commands: dump, tap, tap-tab, back, type, delete, return, swipe, drag, wait, wait-for, wait-gone, "
                 "shot, open-url, quit)");
}

std::vector<std::string> ConsoleCommandParser::splitScript(std::string_view script) {
  std::vector<std::string> lines;
  while (true) {
    // Every ";" splits, even one inside a text. "a;b" gives two lines, "a;" gives "a" and an empty
    // line, and an empty script gives one empty line.
    const size_t separator = script.find(';');
    lines.emplace_back(script.substr(0, separator));
    if (separator == std::string_view::npos) return lines;
    script.remove_prefix(separator + 1);
  }
}
