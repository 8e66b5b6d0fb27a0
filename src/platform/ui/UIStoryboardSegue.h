#pragma once

#include <memory>
#include <string>

class UIViewController;

// How a segue shows its destination.
enum class UIStoryboardSegueKind { Push, Modal };

// A segue on its way: handed to the source's prepareForSegue before the destination is shown.
class UIStoryboardSegue {
 public:
  UIStoryboardSegue(std::string identifier, UIStoryboardSegueKind kind, std::shared_ptr<UIViewController> source,
                    std::shared_ptr<UIViewController> destination)
      : identifier_(std::move(identifier)),
        kind_(kind),
        source_(std::move(source)),
        destination_(std::move(destination)) {}

  const std::string& identifier() const { return identifier_; }
  UIStoryboardSegueKind kind() const { return kind_; }
  const std::shared_ptr<UIViewController>& sourceViewController() const { return source_; }
  const std::shared_ptr<UIViewController>& destinationViewController() const { return destination_; }

 private:
  std::string identifier_;
  UIStoryboardSegueKind kind_;
  std::shared_ptr<UIViewController> source_;
  std::shared_ptr<UIViewController> destination_;
};
