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
  // "wait-for TEXT" and "wait-gone TEXT" give up after this many seconds.
  static constexpr double kWaitForLimit = 10;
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
