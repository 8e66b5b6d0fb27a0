#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/ui/ConsoleCommand.h"
#include "platform/ui/ConsoleLineReader.h"

class UIWindow;

// The device console: this platform's touch screen and keyboard for a person at a terminal or for
// a script. It takes command lines (see ConsoleCommandParser), works the window through
// TouchScreen as a finger and a keyboard would, and prints what it is asked for. A line that is
// no command, or a command that cannot be done, prints one line starting with kErrorPrefix, and
// the session goes on.
//
// Commands run on the main loop, one per pass and in order, so that replies, timers and
// animations go on between them; "wait" lets the loop run for that long before the next one, and
// "wait-for TEXT" until a visible view shows the text ("view=" and a class name: until the dump
// shows a view of the class), "wait-gone TEXT" until none does, and no push, pop or presentation
// is on its way (at most
// ConsoleCommandParser::kWaitForLimit seconds, then an error line). The
// console finishes (the finish handler runs, once) at "quit", or when the input has ended and its
// last command has run. Main thread only; readFrom() reads on a thread of its own that hands each
// line to the main loop.
class DeviceConsole : public std::enable_shared_from_this<DeviceConsole> {
 public:
  static constexpr std::string_view kErrorPrefix = "error: ";
  using WindowProvider = std::function<std::shared_ptr<UIWindow>()>;

  // The window is asked for anew by each command: by default the application's key window once it
  // is shown.
  static std::shared_ptr<DeviceConsole> create(std::ostream& out, std::function<void()> onFinished,
                                               WindowProvider window = {});
  DeviceConsole(std::ostream& out, std::function<void()> onFinished, WindowProvider window);
  DeviceConsole(const DeviceConsole&) = delete;
  DeviceConsole& operator=(const DeviceConsole&) = delete;

  // One line of input, run once the lines before it have run. Ignored once finished.
  void enqueue(std::string line);
  // No more lines follow.
  void endInput();
  // The commands of a script ("dump; tap 频道; wait 1"), then the end of the input.
  void runScript(std::string_view script);
  // Lines from the descriptor (standard input) until it ends.
  void readFrom(int descriptor);
  bool isFinished() const { return finished_; }

 private:
  void wake();
  void scheduleNext(double delay);
  void runNext();
  // Runs the command; answers how long the main loop runs before the next one.
  double run(const ConsoleCommand& command);
  static bool isWaitForText(const ConsoleCommand& command);
  // A "wait-for" or "wait-gone" is over: the text shows (is gone), or its time ran out (an error
  // line then).
  bool waitedFor(const ConsoleCommand& command);
  void printError(std::string_view message);
  void finish();

  std::ostream& out_;
  std::function<void()> onFinished_;
  WindowProvider window_;
  std::deque<std::string> lines_;
  bool inputEnded_ = false;
  bool scheduled_ = false;  // the next command's turn is on the main loop
  bool finished_ = false;
  std::optional<Clock::TimePoint> waitForDeadline_;  // of the "wait-for" or "wait-gone" that runs
  std::unique_ptr<ConsoleLineReader> reader_;
};
