#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ConsoleCommand.h"

// Reads the device console's command lines: a verb, then its argument (the rest of the line for
// the texts of tap and type). Blank lines are no command.
class ConsoleCommandParser {
 public:
  // "wait-for TEXT" and "wait-gone TEXT" give up after this many seconds: a bound against a hang,
  // with room for a sanitizer build on two busy cores, since each returns once its text is (not) shown.
  static constexpr double kWaitForLimit = 60;
  // How long a "drag" without a time takes.
  static constexpr double kDragSeconds = 0.3;

  struct Result {
    std::optional<ConsoleCommand> command{};
    // Set when the line is not a command: a line a person reads, without the "error: " prefix.
    std::string error{};
  };

  static Result parse(std::string_view line);
  // The lines of a one-line script: commands separated by ";".
  static std::vector<std::string> splitScript(std::string_view script);
};
