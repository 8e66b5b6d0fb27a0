#include "core/context/AppContext.h"

namespace {

// The context before the app installs one: what start-up sets before the reply is read.
class StartupDefaults : public AppContext {
 public:
  bool inReview() const override { return false; }
  bool showShare() const override { return false; }
  const Value& adWebPage() const override { return adWebPage_; }
  const std::vector<std::string>& app_black_list() const override { return app_black_list_; }
  const std::string& appToken() const override { return appToken_; }
  const std::shared_ptr<Notice>& notice() const override { return notice_; }
  bool inPlayer() const override { return false; }
  void setInPlayer(bool /*inPlayer*/) override {}
  void setPlayer(const std::shared_ptr<Player>& /*player*/) override {}
  void setShareManager(std::shared_ptr<ShareReturnHandler> /*manager*/) override {}
  void addBadgeInTabbar(size_t /*index*/, long /*count*/, bool /*append*/) override {}

 private:
  const Value adWebPage_;
  const std::vector<std::string> app_black_list_{};
  const std::string appToken_;
  const std::shared_ptr<Notice> notice_;
};

// Never destroyed: screens released during the process's exit may still ask for the context.
std::weak_ptr<AppContext>& installed() {
  static auto* slot = new std::weak_ptr<AppContext>;
  return *slot;
}

const std::shared_ptr<AppContext>& startupDefaults() {
  static const auto* defaults = new std::shared_ptr<AppContext>(std::make_shared<StartupDefaults>());
  return *defaults;
}

}  // namespace

std::shared_ptr<AppContext> AppContext::current() {
  if (auto context = installed().lock()) return context;
  return startupDefaults();
}

void AppContext::install(const std::shared_ptr<AppContext>& context) { installed() = context; }
