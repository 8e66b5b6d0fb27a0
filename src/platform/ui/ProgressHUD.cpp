#include "platform/ui/ProgressHUD.h"

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"

std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<UIView>& view) {
  return std::make_shared<ProgressHUD>(view ? view->bounds() : CGRect{});
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated) {
  auto hud = create(view);
  if (view) view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const UIView& view) {
  std::vector<std::shared_ptr<ProgressHUD>> found;
  for (const auto& subview : view.subviews()) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview)) found.push_back(std::move(hud));
  }
  return found;
}

ProgressHUD::ProgressHUD(const CGRect& frame) : UIView(frame) {
  // Invisible until shown.
  setAlpha(0);
}

void ProgressHUD::show(bool animated) {
  MainThread::assertCurrent();
  ++transition_;
  showing_ = true;
  // As with any view animation, the final alpha holds at once; a fade in has no completion work.
  (void)animated;
  setAlpha(1);
}

void ProgressHUD::hide(bool animated) {
  MainThread::assertCurrent();
  if (!showing_) return;
  showing_ = false;
  const auto transition = ++transition_;
  setAlpha(0);
  if (!animated) {
    finishHiding();
    return;
  }
  auto finish = [transition](ProgressHUD& hud) {
    if (hud.transition_ == transition) hud.finishHiding();
  };
  RunLoop::main().animate(kFadeDuration, weakBind(sharedFrom(this), finish));
}

void ProgressHUD::hideAfterDelay(bool animated, double delay) {
  RunLoop::main().performSelector(sharedFrom(this), "hide", animated, delay,
                                  [](ProgressHUD& hud, const Value& argument) { hud.hide(argument.get<bool>()); });
}

void ProgressHUD::finishHiding() {
  if (removeFromSuperViewOnHide_) removeFromSuperview();
}

std::string ProgressHUD::dumpDescription() const {
  std::string description = labelText_.empty() ? std::string() : "\"" + labelText_ + "\" ";
  description += mode_ == ProgressHUDMode::Text ? "[text]" : "[in progress]";
  if (dimBackground_) description += " [dimmed]";
  return description;
}
