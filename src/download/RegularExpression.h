#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// An ICU regular expression over UTF-8 text: the engine and dialect the playlist patterns are
// written for. Compiled once; a compiled expression may be used from several threads at a time.
// Every match is bounded in work: one that runs away (logged) counts as no match, so callers run
// patterns over single lines of outside text, never over a whole document.
class RegularExpression {
 public:
  // One match: group 0 is the whole match, then the capture groups in order (empty when a group
  // took no part in the match).
  struct Match {
    std::vector<std::string> groups;
    const std::string& group(size_t index) const { return groups.at(index); }
  };
  using Replacement = std::function<std::string(const Match& match)>;

  // Throws std::invalid_argument when the pattern does not compile: patterns are the program's own.
  explicit RegularExpression(const std::string& pattern);
  ~RegularExpression();
  RegularExpression(const RegularExpression&) = delete;
  RegularExpression& operator=(const RegularExpression&) = delete;

  std::vector<Match> allMatches(const std::string& text) const;
  std::optional<Match> firstMatch(const std::string& text) const;
  // Every match replaced by the callback's text, taken as it is (no "$1" expansion).
  std::string replaceMatches(const std::string& text, const Replacement& replacement) const;

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
};
