/*
 * Sets the appearance shared by all navigation bars: a fixed dark tint and white title text.
 */
#include "core/ui/UINavigationBar_CustomBackground.h"

#include "platform/ui/UINavigationBar.h"

UIColor UINavigationBar_CustomBackground::barTintColor() {
  return UIColor::colorWithRed(47 / 255.0, 38 / 255.0, 55 / 255.0, 1);
}

void UINavigationBar_CustomBackground::applyAppearance() {
  auto& appearance = UINavigationBar::appearance();
  appearance.barTintColor = barTintColor();
  // Begins from any title attributes already set, so only the text colour is replaced.
  TextAttributes title = appearance.titleTextAttributes.value_or(TextAttributes{});
  title.foregroundColor = UIColor::whiteColor();
  appearance.titleTextAttributes = title;
}
