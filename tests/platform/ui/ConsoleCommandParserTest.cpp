/*
 * Checks ConsoleCommandParser::parse, which turns one console line into a ConsoleCommand or into
 * an error text. It also checks splitScript, which cuts a script at semicolons. Surrounding blanks
 * and carriage returns are dropped, and verbs match only in lower case. An argument is read as a
 * point or as numbers only when it holds exactly the right count of numbers; otherwise it is kept
 * as text. A blank line gives neither a command nor an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ConsoleCommandParser.h"

namespace {

using Verb = ConsoleCommand::Verb;

TEST(ConsoleCommandParserTest, ReadsEachCommandWithItsArgument) {
  // Inner spaces of a text are kept, as in "two  words". Drag seconds default to kDragSeconds, and
  // wait-for and wait-gone to kWaitForLimit. open-url takes an optional second word as the source.
  const struct {
    std::string line;
    ConsoleCommand command;
  } cases[] = {
      {"dump", {.verb = Verb::Dump}},
      {"  back \r", {.verb = Verb::Back}},
      {"tap 频道", {.verb = Verb::Tap, .text = "频道"}},
      {"tap  two  words ", {.verb = Verb::Tap, .text = "two  words"}},
      {"tap 160 284.5", {.verb = Verb::Tap, .point = CGPoint{160, 284.5}}},
      {"tap 160", {.verb = Verb::Tap, .text = "160"}},
      {"tap 1 2 3", {.verb = Verb::Tap, .text = "1 2 3"}},
      {"drag 10 300 200 300", {.verb = Verb::Drag, .point = CGPoint{10, 300}, .to = {200, 300}, .seconds = ConsoleCommandParser::kDragSeconds}},
      {"drag 10 300 10 100 1.5", {.verb = Verb::Drag, .point = CGPoint{10, 300}, .to = {10, 100}, .seconds = 1.5}},
      {"type 你好 a", {.verb = Verb::Type, .text = "你好 a"}},
      {"delete", {.verb = Verb::Delete}},
      {"return", {.verb = Verb::Return}},
      {"tap-tab 2", {.verb = Verb::TapTab, .tab = 2}},
      {"swipe up", {.verb = Verb::Swipe, .direction = SwipeDirection::Up}},
      {"swipe right 热播 剧集", {.verb = Verb::Swipe, .text = "热播 剧集", .direction = SwipeDirection::Right}},
      {"wait 1.5", {.verb = Verb::Wait, .seconds = 1.5}},
      {"wait 0", {.verb = Verb::Wait, .seconds = 0}},
      {"wait-for 第 2 页", {.verb = Verb::WaitFor, .text = "第 2 页", .seconds = ConsoleCommandParser::kWaitForLimit}},
      {"wait-gone 跳过", {.verb = Verb::WaitGone, .text = "跳过", .seconds = ConsoleCommandParser::kWaitForLimit}},
      {"shot build/home shot.png", {.verb = Verb::Shot, .text = "build/home shot.png"}},
      {"open-url wxdemo://resp?kind=sendmessage&code=0", {.verb = Verb::OpenURL, .text = "wxdemo://resp?kind=sendmessage&code=0"}},
      {"open-url weibo-return://resp?code=-1 com.sina.weibo",
       {.verb = Verb::OpenURL, .text = "weibo-return://resp?code=-1", .source = "com.sina.weibo"}},
      {"quit", {.verb = Verb::Quit}},
  };
  // Every field is compared, so fields a case leaves unset must come back at their defaults.
  for (const auto& [line, expected] : cases) {
    const auto result = ConsoleCommandParser::parse(line);
    ASSERT_TRUE(result.command) << line << ": " << result.error;
    EXPECT_EQ(result.command->verb, expected.verb) << line;
    EXPECT_EQ(result.command->text, expected.text) << line;
    EXPECT_EQ(result.command->source, expected.source) << line;
    EXPECT_EQ(result.command->tab, expected.tab) << line;
    EXPECT_EQ(result.command->direction, expected.direction) << line;
    EXPECT_EQ(result.command->seconds, expected.seconds) << line;
    // point is optional, so it is compared by presence first and by coordinates only when both
    // sides hold one.
    EXPECT_EQ(result.command->point.has_value(), expected.point.has_value()) << line;
    if (result.command->point && expected.point) {
      EXPECT_EQ(result.command->point->x, expected.point->x) << line;
      EXPECT_EQ(result.command->point->y, expected.point->y) << line;
    }
    EXPECT_EQ(result.command->to.x, expected.to.x) << line;
    EXPECT_EQ(result.command->to.y, expected.to.y) << line;
  }
}

TEST(ConsoleCommandParserTest, ABlankLineIsNoCommandAndNoError) {
  // Lines of nothing but blanks, tabs or carriage returns.
  for (const std::string line : {"", "   ", "\t\r"}) {
    const auto result = ConsoleCommandParser::parse(line);
    EXPECT_FALSE(result.command);
    EXPECT_EQ(result.error, "");
  }
}

TEST(ConsoleCommandParserTest, RefusesWhatIsNoCommandWithALineThatSaysWhy) {
  const std::string commands =
      " (commands: dump, tap, tap-tab, back, type, delete, return, swipe, drag, wait, wait-for, wait-gone, shot, open-url, "
      "quit)";
  const std::string dragNeeds = "drag needs X1 Y1 X2 Y2 in the window and, if given, a number of seconds above 0";
  // A known verb is named at the start of its own error, and an unknown one gets the list of
  // verbs. tap-tab needs a whole number of at least 1, and wait refuses negatives and "inf". drag
  // needs exactly four numbers plus an optional fifth above 0, so five numbers ending in 0, or six
  // numbers, both fail.
  const struct {
    std::string line;
    std::string error;
  } cases[] = {
      {"bogus", "unknown command \"bogus\"" + commands},
      {"Dump", "unknown command \"Dump\"" + commands},
      {"tap", "tap needs a text, or the x and y of a point in the window"},
      {"type   ", "type needs a text"},
      {"dump now", "dump takes no argument"},
      {"tap-tab", "tap-tab needs a tab number (1 for the leftmost tab)"},
      {"tap-tab 0", "tap-tab needs a tab number (1 for the leftmost tab)"},
      {"tap-tab -1", "tap-tab needs a tab number (1 for the leftmost tab)"},
      {"tap-tab 2x", "tap-tab needs a tab number (1 for the leftmost tab)"},
      {"swipe", "swipe needs up, down, left or right"},
      {"swipe sideways", "swipe needs up, down, left or right"},
      {"wait", "wait needs a number of seconds"},
      {"wait-for", "wait-for needs a text"},
      {"wait-gone", "wait-gone needs a text"},
      {"drag", dragNeeds},
      {"drag 1 2 3", dragNeeds},
      {"drag 1 2 3 x", dragNeeds},
      {"drag 1 2 3 4 0", dragNeeds},
      {"drag 1 2 3 4 5 6", dragNeeds},
      {"wait -1", "wait needs a number of seconds"},
      {"wait soon", "wait needs a number of seconds"},
      {"wait inf", "wait needs a number of seconds"},
      {"shot", "shot needs the path of a PNG file to write"},
  };
  for (const auto& [line, error] : cases) {
    const auto result = ConsoleCommandParser::parse(line);
    EXPECT_FALSE(result.command) << line;
    EXPECT_EQ(result.error, error) << line;
  }
}

TEST(ConsoleCommandParserTest, AScriptSplitsAtSemicolons) {
  // Pieces keep their leading spaces, which parse drops later. An empty script or a trailing
  // semicolon gives an empty piece, which parse treats as a blank line.
  EXPECT_EQ(ConsoleCommandParser::splitScript("dump; tap 频道;wait 1; dump"),
            (std::vector<std::string>{"dump", " tap 频道", "wait 1", " dump"}));
  EXPECT_EQ(ConsoleCommandParser::splitScript(""), std::vector<std::string>{""});
  EXPECT_EQ(ConsoleCommandParser::splitScript("dump;"), (std::vector<std::string>{"dump", ""}));
}

}  // namespace
