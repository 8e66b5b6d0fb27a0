/*
 * Checks two static helpers of ScreenWindow against tables. keyPressFor turns a GDK key value and
 * modifier mask into an optional KeyPress, and fitOnMonitor gives the scale that fits a screen
 * size on a monitor's size.
 */
#include "platform/web/engine/ScreenWindow.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Plain keys, with or without Shift, give their character. Control or Alt with a letter, Tab, a
// lone modifier or a bare arrow give nothing. Escape alone and Alt with Left (main or keypad) give
// Back, but Control+Escape and Alt+Right give nothing.
TEST(ScreenWindowTest, KeysBecomeTextDeleteReturnAndBackAndShortcutsTypeNothing) {
  using Kind = KeyPress::Kind;
  // A nullopt press means the key types nothing and is left to the window.
  const struct {
    unsigned keyval;
    unsigned modifiers;
    std::optional<KeyPress> press;
  } cases[] = {
      {GDK_KEY_a, 0, KeyPress{Kind::Text, "a"}},
      {GDK_KEY_A, GDK_SHIFT_MASK, KeyPress{Kind::Text, "A"}},
      {GDK_KEY_space, 0, KeyPress{Kind::Text, " "}},
      // A character without a key of its own comes as its Unicode key value (an input method's).
      {gdk_unicode_to_keyval(0x9752), 0, KeyPress{Kind::Text, "青"}},
      {GDK_KEY_BackSpace, 0, KeyPress{Kind::DeleteBackward, {}}},
      {GDK_KEY_Return, 0, KeyPress{Kind::Return, {}}},
      {GDK_KEY_KP_Enter, 0, KeyPress{Kind::Return, {}}},
      {GDK_KEY_c, GDK_CONTROL_MASK, std::nullopt},
      {GDK_KEY_x, GDK_MOD1_MASK, std::nullopt},
      {GDK_KEY_Tab, 0, std::nullopt},
      {GDK_KEY_Escape, 0, KeyPress{Kind::Back, {}}},
      {GDK_KEY_Left, GDK_MOD1_MASK, KeyPress{Kind::Back, {}}},
      {GDK_KEY_KP_Left, GDK_MOD1_MASK, KeyPress{Kind::Back, {}}},
      {GDK_KEY_Escape, GDK_CONTROL_MASK, std::nullopt},
      {GDK_KEY_Right, GDK_MOD1_MASK, std::nullopt},
      {GDK_KEY_Shift_L, GDK_SHIFT_MASK, std::nullopt},
      {GDK_KEY_Left, 0, std::nullopt},
  };
  for (const auto& [keyval, modifiers, press] : cases) {
    // The key's GDK name labels a failing case.
    EXPECT_EQ(ScreenWindow::keyPressFor(keyval, modifiers), press) << gdk_keyval_name(keyval);
  }
}

TEST(ScreenWindowTest, AScreenLargerThanTheMonitorIsScaledDownToFitIt) {
  // The scale is the smaller of the width and height ratios, capped at 1. For 320x568 into
  // 640x512, 640/320 = 2 and 512/568 ≈ 0.90, so the height decides.
  const CGSize phone{320, 568};
  // A 1280x1024 display at a scale of 2 has 640x512 points (less any panels).
  EXPECT_NEAR(ScreenWindow::fitOnMonitor(phone, {640, 512}), 512.0 / 568, 1e-9);
  // For 568x320 into 400x800, 400/568 ≈ 0.70 and 800/320 = 2.5, so here the width decides.
  EXPECT_NEAR(ScreenWindow::fitOnMonitor({568, 320}, {400, 800}), 400.0 / 568, 1e-9);
  // Both ratios are above 1 (4 and about 1.8), and the screen is never enlarged.
  EXPECT_EQ(ScreenWindow::fitOnMonitor(phone, {1280, 1024}), 1);
  // An empty, zero-sized monitor leaves the scale at 1 rather than 0.
  EXPECT_EQ(ScreenWindow::fitOnMonitor(phone, {}), 1) << "an unknown monitor";
}

}  // namespace
