#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIView.h"

// Works a view tree as a person would, for tests and the app's text view: finds views, taps them
// and writes down what is on show. Searches cover the whole subtree, hidden parts included, but
// not a view's own parts that its dump line already describes (a button's title label).
class ViewDriver {
 public:
  explicit ViewDriver(std::shared_ptr<UIView> root);

  // Views of the class or a subclass, depth first, back to front (the root first when it is one).
  template <class T>
  std::vector<std::shared_ptr<T>> findAll() const {
    std::vector<std::shared_ptr<T>> found;
    visit([&found](const std::shared_ptr<UIView>& view) {
      if (auto match = std::dynamic_pointer_cast<T>(view)) found.push_back(std::move(match));
    });
    return found;
  }
  template <class T>
  std::shared_ptr<T> find() const {
    auto found = findAll<T>();
    return found.empty() ? nullptr : found.front();
  }
  // Labels whose text and buttons whose current title is exactly the text.
  std::vector<std::shared_ptr<UIView>> findByText(const std::string& text) const;
  std::shared_ptr<UIView> findByTag(long tag) const;

  // A tap at the centre of the view, delivered from the root as a finger's would be: see tapAt.
  bool tap(const UIView& view);
  // A tap at a point of the root: the hit view takes it when it is an enabled control (TouchDown,
  // then TouchUpInside), else the nearest view up from it with a tap recogniser fires those
  // recognisers; a disabled control passes the tap on up. False when nothing took the tap.
  bool tapAt(CGPoint point);

  // One line per visible view (hidden ones and those below alpha 0.01 are left out with their
  // subviews), indented two spaces per level: the class name, then what the view shows
  // ("text", image=name, [selected], [disabled]).
  std::string dump() const;

 private:
  void visit(const std::function<void(const std::shared_ptr<UIView>&)>& visitor) const;
  static void dumpView(const UIView& view, int depth, std::string& out);

  std::shared_ptr<UIView> root_;
};
