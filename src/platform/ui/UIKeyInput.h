#pragma once

#include <string>

// What a keyboard types into: the window's first responder takes key input when it implements
// this protocol (text fields and search bars do). Each call is one key; the responder runs its own
// delegate calls and change notifications around it.
class UIKeyInput {
 public:
  virtual ~UIKeyInput() = default;

  virtual bool hasText() const = 0;
  // One character, as one key press gives it.
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
  // The keyboard's return key (shown as search, go or done by the responder's choice).
  virtual void returnKeyPressed() = 0;
};
