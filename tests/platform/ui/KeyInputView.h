#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Utf8.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UIView.h"

// A view of the tests' own that takes key input as a text field will: it keeps its text and writes
// down every key ("insert x", "delete", "return") and every resignation it agrees to ("resign").
class KeyInputView : public UIView, public UIKeyInput {
 public:
  using UIView::UIView;

  bool canBecomeFirstResponder() const override { return true; }
  bool resignFirstResponder() override {
    if (refusesToResign) return false;
    if (isFirstResponder()) log.emplace_back("resign");
    return UIView::resignFirstResponder();
  }

  bool hasText() const override { return !text.empty(); }
  void insertText(const std::string& key) override {
    log.push_back("insert " + key);
    text += key;
    if (key == resignsAfter) resignFirstResponder();
  }
  void deleteBackward() override {
    log.emplace_back("delete");
    auto characters = Utf8::characters(text);
    if (!characters.empty()) text.resize(text.size() - characters.back().size());
  }
  void returnKeyPressed() override { log.emplace_back("return"); }

  std::vector<std::string> log;
  std::string text;
  bool refusesToResign = false;
  // A key after which the view ends its editing, as a field with a length limit might.
  std::string resignsAfter;
};
