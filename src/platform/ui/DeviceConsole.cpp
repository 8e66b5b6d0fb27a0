/*
 * Runs queued command lines on the main loop, one per turn. enqueue and endInput only fill the
 * deque and set flags, and wake schedules runNext when no turn is pending. runNext pops a line and
 * parses it. A pending "wait-for" or "wait-gone" goes back to the front and is polled every
 * kWaitForStep seconds; any other command runs, and the next turn is scheduled after the delay
 * that run returns. scheduled_ keeps at most one turn on the loop, and finished_ stops every later
 * turn and drops the queue.
 */
#include "platform/ui/DeviceConsole.h"

#include <algorithm>
#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/ConsoleCommandParser.h"
#include "platform/ui/TouchScreen.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/WindowPainter.h"

namespace {

// How often a "wait-for" or "wait-gone" looks again.
constexpr double kWaitForStep = 0.1;

// The key window counts only once isKeyWindow reports it; until then each command finds no window
// and prints "no window on screen".
std::shared_ptr<UIWindow> shownKeyWindow() {
  auto window = UIApplication::sharedApplication().keyWindow();
  return window && window->isKeyWindow() ? window : nullptr;
}

}  // namespace

std::shared_ptr<DeviceConsole> DeviceConsole::create(std::ostream& out, std::function<void()> onFinished,
                                                     WindowProvider window) {
  return std::make_shared<DeviceConsole>(out, std::move(onFinished), std::move(window));
}

DeviceConsole::DeviceConsole(std::ostream& out, std::function<void()> onFinished, WindowProvider window)
    : out_(out), onFinished_(std::move(onFinished)), window_(window ? std::move(window) : shownKeyWindow) {}

void DeviceConsole::enqueue(std::string line) {
  // Lines that arrive after quit are dropped, so they never run.
  if (finished_) return;
  lines_.push_back(std::move(line));
  wake();
}

void DeviceConsole::endInput() {
  // finished_ is not checked here, because wake already skips scheduling once the console is
  // finished.
  inputEnded_ = true;
  wake();
}

void DeviceConsole::runScript(std::string_view script) {
  // Every line is queued before the end is marked, so the console finishes only after the last of
  // them has run.
  for (auto& line : ConsoleCommandParser::splitScript(script)) enqueue(std::move(line));
  endInput();
}

void DeviceConsole::readFrom(int descriptor) {
  // shared_from_this needs the console to be held by a shared_ptr, as create makes it. Both reader
  // handlers are built with weakBind on that pointer.
  const auto self = shared_from_this();
  reader_ = std::make_unique<ConsoleLineReader>(descriptor, weakBind(self, &DeviceConsole::enqueue),
                                                weakBind(self, &DeviceConsole::endInput));
}

void DeviceConsole::wake() {
  // Many lines arriving before the next turn schedule one turn only; runNext then keeps
  // rescheduling itself until the queue is empty.
  if (!scheduled_ && !finished_) scheduleNext(0);
}

void DeviceConsole::scheduleNext(double delay) {
  // Set before posting, so that a wake in the meantime does not add a second turn.
  scheduled_ = true;
  RunLoop::main().after(delay, weakBind(shared_from_this(), &DeviceConsole::runNext));
}

void DeviceConsole::runNext() {
  // Cleared first, so that this turn, or an enqueue that follows it, can schedule the next one.
  scheduled_ = false;
  if (finished_) return;
  if (lines_.empty()) {
    // An empty queue with input still open just stops here; the next enqueue or endInput wakes it
    // again.
    if (inputEnded_) finish();
    return;
  }
  const std::string line = std::move(lines_.front());
  lines_.pop_front();
  const auto parsed = ConsoleCommandParser::parse(line);
  // A wait whose condition is unmet and whose time has not run out returns to the front, keeping
  // its place before later lines, and is parsed again after kWaitForStep. For example, a 5 s
  // wait-for polls about 50 times.
  if (parsed.command && isWaitForText(*parsed.command) && !waitedFor(*parsed.command)) {
    lines_.push_front(line);
    scheduleNext(kWaitForStep);
    return;
  }
  double delay = 0;
  if (parsed.command) {
    delay = run(*parsed.command);
  } else if (!parsed.error.empty()) {
    printError(parsed.error);
  }
  // A quit inside run sets finished_, so no further turn is scheduled.
  if (!finished_) scheduleNext(delay);
}

double DeviceConsole::run(const ConsoleCommand& command) {
  using Verb = ConsoleCommand::Verb;
  if (command.verb == Verb::Quit) {
    finish();
    return 0;
  }
  // The delay is returned rather than slept, so replies, timers and animations keep running on the
  // loop for that long.
  if (command.verb == Verb::Wait) return command.seconds;
  const auto window = window_();
  if (!window) {
    printError("no window on screen");
    return 0;
  }
  // A finger meets what the screen's last refresh laid out: layout still pending (a reply's new
  // rows and content size) is done first, however busy the machine left the refresh behind.
  window->layoutIfNeeded();
  // failure is set only by a case whose action did not happen; one error line after the switch
  // reports it.
  TouchScreen screen(window);
  TouchScreen::Failure failure;
  switch (command.verb) {
    case Verb::Dump:
      // Flushed so that whoever reads the output sees the dump before the next command runs.
      out_ << screen.dump() << std::flush;
      break;
    case Verb::Tap:
      failure = command.point ? screen.tapAt(*command.point) : screen.tap(command.text);
      break;
    case Verb::TapTab:
      failure = screen.tapTab(command.tab);
      break;
    case Verb::Back:
      failure = screen.back();
      break;
    case Verb::Type:
      failure = screen.type(command.text);
      break;
    case Verb::Delete:
      failure = screen.deleteBackward();
      break;
    case Verb::Return:
      failure = screen.pressReturn();
      break;
    case Verb::Swipe:
      failure = screen.swipe(command.direction, command.text);
      break;
    case Verb::Drag:
      // A drag with no start point starts at the window's origin.
      failure = screen.drag(command.point.value_or(CGPoint{}), command.to, command.seconds);
      break;
    case Verb::Shot:
      // writePng fills error only when it fails, and the error is quoted in the message.
      if (std::string error; !WindowPainter(window).writePng(command.text, error)) {
        failure = "cannot write " + command.text + ": " + error;
      }
      break;
    case Verb::OpenURL:
      if (!UIApplication::sharedApplication().openReturnedURL(command.text, command.source)) {
        failure = "the app did not take " + command.text;
      }
      break;
    case Verb::Wait:
    case Verb::WaitFor:
    case Verb::WaitGone:
    // Listed so that the switch covers every verb; these verbs are dealt with before the switch or
    // in runNext.
    case Verb::Quit:
      break;
  }
  if (failure) printError(*failure);
  return 0;
}

bool DeviceConsole::isWaitForText(const ConsoleCommand& command) {
  return command.verb == ConsoleCommand::Verb::WaitFor || command.verb == ConsoleCommand::Verb::WaitGone;
}

namespace {

// A push, pop or presentation on its way on the screen: a finger waits for it to end, as the
// screen takes no touch meanwhile.
bool isMoving(const UIViewController& controller) {
  // Recurses through the presented controller and the on-screen children, so a transition anywhere
  // down the tree counts.
  if (controller.isInTransition()) return true;
  const auto presented = controller.presentedViewController();
  if (presented && isMoving(*presented)) return true;
  const auto children = controller.childrenOnScreen();
  return std::any_of(children.begin(), children.end(), [](const auto& child) { return child && isMoving(*child); });
}

}  // namespace

bool DeviceConsole::waitedFor(const ConsoleCommand& command) {
  const auto window = window_();
  // Lays out first, as run does, so that text which pending layout would show is found.
  if (window) window->layoutIfNeeded();
  const bool shown = window && TouchScreen(window).shows(command.text);
  const bool wanted = command.verb == ConsoleCommand::Verb::WaitFor;
  // A window without a root controller counts as settled; no window at all never does.
  const bool settled = window && (!window->rootViewController() || !isMoving(*window->rootViewController()));
  if (shown == wanted && settled) {
    waitForDeadline_.reset();
    return true;
  }
  const auto now = Clock::current()->now();
  // The deadline is set on the first poll and kept across retries. It is reset on every exit, so
  // the next wait starts its own clock. For example, seconds 3 gives a deadline of now + 3 s.
  if (!waitForDeadline_) waitForDeadline_ = now + Clock::toNanoseconds(command.seconds);
  if (now < *waitForDeadline_) return false;
  waitForDeadline_.reset();
  // Seconds are truncated for the message: 2.5 prints "after 2 s".
  const std::string after = " after " + std::to_string(static_cast<int>(command.seconds)) + " s";
  printError(wanted ? "nothing visible shows \"" + command.text + "\"" + after
                    : "\"" + command.text + "\" is still shown" + after);
  // Returning true ends the wait after its error line, so the script goes on.
  return true;
}

void DeviceConsole::printError(std::string_view message) { out_ << kErrorPrefix << message << '\n' << std::flush; }

void DeviceConsole::finish() {
  if (finished_) return;
  finished_ = true;
  // Cleared so that queued lines never run after quit.
  lines_.clear();
  // Stops the reader thread; lines it already handed over find the console finished.
  reader_.reset();
  // Reached at most once, because of the finished_ guard above.
  if (onFinished_) onFinished_();
}
