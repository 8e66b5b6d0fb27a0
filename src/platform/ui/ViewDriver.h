#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

class UIBarButtonItem;
class UITableView;
class UIViewController;

// Works a view tree as a person would, for tests and the app's text view: finds views, taps them
// and writes down what is on show. Searches cover the whole subtree, hidden parts included, but
// not a view's own parts that its dump line already describes (a button's title label).
class ViewDriver {
 public:
  explicit ViewDriver(std::shared_ptr<UIView> root);
  // Starts at the controller's view (loading it): a container's includes its navigation bar (title,
  // items, back button) and its tab bar (one button per tab).
  explicit ViewDriver(UIViewController& controller);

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
  // Labels whose text, buttons whose current title and tab bar buttons whose title is exactly the
  // text; a button without a title and an image view also by "image=" and the name of the image
  // they show, as the dump writes it ("image=pause_nor").
  std::vector<std::shared_ptr<UIView>> findByText(const std::string& text) const;
  // The same views whose text starts with the text ("跳过" finds the label "跳过 4").
  std::vector<std::shared_ptr<UIView>> findByLeadingText(const std::string& text) const;
  std::shared_ptr<UIView> findByTag(long tag) const;
  // Whether the dump (see dump) has a line of a view, on screen or scrolled out of view, that
  // starts with the text: a whole class name, then perhaps the start of what the view shows
  // ("PlayerSurfaceView [video").
  bool dumpShows(const std::string& line) const;

  // A tap at the centre of the view, delivered from the root as a finger's would be: see tapAt.
  bool tap(const UIView& view);
  // A tap at a point of the root: the hit view takes it when it is an enabled control (TouchDown,
  // then TouchUpInside), else the nearest view up from it with a tap recogniser fires those
  // recognisers, or the nearest table or collection cell selects its row or item; a disabled
  // control passes the tap on up; a view that takes fingers itself (FingerInput) gets the tap at its
  // point. False when nothing took the tap.
  bool tapAt(CGPoint point);
  // The view that a tap at the point would reach (see tapAt), without tapping; null when none.
  std::shared_ptr<UIView> tapReceiverAt(CGPoint point) const;
  // Taps through hit-testing on what shows a bar item (its custom view or the bar's button for
  // it), on a navigation bar's back button, and on the tab bar's button at the index. False when
  // that is not in the tree or nothing took the tap.
  bool tapBarButtonItem(const UIBarButtonItem& item);
  bool tapBack();
  bool tapTab(size_t index);
  // A tap at the centre of the row's cell, through hit-testing (so a control there takes it
  // instead). False when the row has no cell in view or nothing took the tap.
  bool tapRow(const UITableView& table, const NSIndexPath& indexPath);
  // A finger on the scroll view moves by the translation, then leaves it.
  static void drag(UIScrollView& scrollView, CGPoint translation, int steps = 4);
  static void release(UIScrollView& scrollView, const UIScrollViewRelease& release = {});

  // What a dump adds at the end of a view's line; nothing when empty.
  using LineNote = std::function<std::string(const UIView& view)>;
  // One line per visible view (hidden ones and those below alpha 0.01 are left out with their
  // subviews), indented two spaces per level: the class name, then what the view shows
  // ("text", image=name, [selected], [disabled]), then the note.
  std::string dump(const LineNote& note = {}) const;

 private:
  void visit(const std::function<void(const std::shared_ptr<UIView>&)>& visitor) const;
  std::vector<std::shared_ptr<UIView>> findShowing(const std::function<bool(const std::string&)>& matches) const;
  static void dumpView(const UIView& view, int depth, const LineNote& note, std::string& out);

  std::shared_ptr<UIView> root_;
};
