#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIStoryboardSegue.h"

class UIViewController;

// A storyboard: scenes made by identifier from factories the app registers, an initial scene and
// segues by identifier. Storyboards are found by name in a process-wide registry that the app fills
// at start-up (tests reset it).
class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
 public:
  using Factory = std::function<std::shared_ptr<UIViewController>()>;

  // A segue as performed, for tests.
  struct PerformedSegue {
    std::string identifier;
    std::weak_ptr<UIViewController> source;
    std::weak_ptr<UIViewController> destination;
    std::any sender;
  };

  static std::shared_ptr<UIStoryboard> create(const std::string& name);
  explicit UIStoryboard(std::string name) : name_(std::move(name)) {}

  // The registry.
  static void registerStoryboard(const std::shared_ptr<UIStoryboard>& storyboard);
  // Null (with a log line) for a name never registered.
  static std::shared_ptr<UIStoryboard> storyboardWithName(const std::string& name);
  static void resetRegistry();

  const std::string& name() const { return name_; }

  void registerScene(const std::string& identifier, Factory factory);
  void setInitialScene(const std::string& identifier) { initialScene_ = identifier; }
  // The destination is a scene identifier.
  void registerSegue(const std::string& identifier, UIStoryboardSegueKind kind, const std::string& destinationScene);

  // A new controller each call, its view not loaded, knowing this storyboard. Null (with a log
  // line) for an unknown identifier.
  std::shared_ptr<UIViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);
  std::shared_ptr<UIViewController> instantiateInitialViewController();

  // Makes the destination of a registered segue; null for an unknown identifier.
  std::unique_ptr<UIStoryboardSegue> makeSegue(const std::string& identifier,
                                               const std::shared_ptr<UIViewController>& source);
  void recordPerformed(const UIStoryboardSegue& segue, const std::any& sender);
  const std::vector<PerformedSegue>& performedSegues() const { return performed_; }

 private:
  struct SegueEntry {
    UIStoryboardSegueKind kind;
    std::string destination;
  };

  std::string name_;
  std::map<std::string, Factory> scenes_;
  std::string initialScene_;
  std::map<std::string, SegueEntry> segues_;
  std::vector<PerformedSegue> performed_;
};
