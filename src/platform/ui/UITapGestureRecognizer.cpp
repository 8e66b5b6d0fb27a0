#include "platform/ui/UITapGestureRecognizer.h"

#include <utility>

std::shared_ptr<UITapGestureRecognizer> UITapGestureRecognizer::create(Action action) {
  return std::make_shared<UITapGestureRecognizer>(std::move(action));
}

UITapGestureRecognizer::UITapGestureRecognizer(Action action) { addTarget(std::move(action)); }

void UITapGestureRecognizer::addTarget(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void UITapGestureRecognizer::recognize() {
  // A copy, so that an action may add targets or drop the view without pulling the list away.
  const auto actions = actions_;
  for (const auto& action : actions) action(*this);
}
