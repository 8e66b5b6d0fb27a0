/*
 * Drives a view tree from a root view. Searches walk the tree depth first through dumpedSubviews
 * and match each view's shown text, class or dump line. A tap converts a point into the root's
 * coordinates, hit-tests it and hands it to the nearest view up the superview chain that takes
 * taps. takesTap decides which view receives the tap, and tapAt then acts on that view, checking
 * the same kinds in the same order so that the view found and the action taken agree. dump writes
 * one indented line per visible view.
 */
#include "platform/ui/ViewDriver.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/ui/FingerInput.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewController.h"

namespace {

constexpr std::string_view kImagePrefix = "image=";

// "image=" and the name of the image a view shows without a text: a button without a title or an
// image view; nothing for an unnamed (downloaded) image.
std::optional<std::string> imageText(const std::shared_ptr<UIView>& view) {
  std::shared_ptr<UIImage> image;
  if (const auto button = std::dynamic_pointer_cast<UIButton>(view)) {
    // A button with a non-empty title is named by that title, so its image counts only when the
    // title is missing or empty.
    if (button->currentTitle().value_or("").empty()) image = button->currentImage();
  } else if (const auto imageView = std::dynamic_pointer_cast<UIImageView>(view)) {
    image = imageView->currentImage();
  }
  // An image with no name gives no text, so neither finds it.
  if (!image || image->name().empty()) return std::nullopt;
  return std::string(kImagePrefix) + image->name();
}

// The text a person reads on the view, as a tap names it: a label's text, a button's current title
// (else its image, see imageText), a tab bar button's title, an image view's image.
std::optional<std::string> shownText(const std::shared_ptr<UIView>& view) {
  if (const auto label = std::dynamic_pointer_cast<UILabel>(view)) return label->text();
  // Checked before UIButton so that a tab bar button is named by its item's title.
  if (const auto tab = std::dynamic_pointer_cast<UITabBarButton>(view)) return tab->item()->title();
  if (const auto button = std::dynamic_pointer_cast<UIButton>(view)) {
    if (auto title = button->currentTitle(); title && !title->empty()) return title;
  }
  return imageText(view);
}

bool isEnabledControl(const std::shared_ptr<UIView>& view) {
  const auto control = std::dynamic_pointer_cast<UIControl>(view);
  return control && control->isEnabled();
}

bool hasEnabledRecognizer(const UIView& view) {
  const auto& recognizers = view.gestureRecognizers();
  return std::any_of(recognizers.begin(), recognizers.end(),
                     [](const auto& recognizer) { return recognizer->isEnabled(); });
}

void fireRecognizers(UIView& view) {
  // A copy: an action may change the view's recognisers.
  for (const auto& recognizer : std::vector(view.gestureRecognizers())) {
    if (recognizer->isEnabled()) recognizer->recognize();
  }
}

// A cell's own area selects its row: the table and the row, when the view is a cell of one.
std::optional<std::pair<std::shared_ptr<UITableView>, NSIndexPath>> rowOf(const std::shared_ptr<UIView>& view) {
  const auto cell = std::dynamic_pointer_cast<UITableViewCell>(view);
  // Only a cell whose direct superview is the table counts, and indexPathForCell then says whether
  // it holds a row now.
  auto table = cell ? std::dynamic_pointer_cast<UITableView>(cell->superview()) : nullptr;
  const auto path = table ? table->indexPathForCell(*cell) : std::nullopt;
  if (!path) return std::nullopt;
  return std::pair{std::move(table), *path};
}

// Likewise an item cell selects its item.
std::optional<std::pair<std::shared_ptr<UICollectionView>, NSIndexPath>> itemOf(const std::shared_ptr<UIView>& view) {
  const auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(view);
  auto collection = cell ? std::dynamic_pointer_cast<UICollectionView>(cell->superview()) : nullptr;
  const auto path = collection ? collection->indexPathForCell(*cell) : std::nullopt;
  if (!path) return std::nullopt;
  return std::pair{std::move(collection), *path};
}

// The same kinds, in the same order, that tapAt acts on.
bool takesTap(const std::shared_ptr<UIView>& view) {
  return isEnabledControl(view) || hasEnabledRecognizer(*view) || rowOf(view) || itemOf(view) ||
         std::dynamic_pointer_cast<FingerInput>(view);
}

}  // namespace

ViewDriver::ViewDriver(std::shared_ptr<UIView> root) : root_(std::move(root)) {}

ViewDriver::ViewDriver(UIViewController& controller) : root_(controller.view()) {}

bool ViewDriver::tapBarButtonItem(const UIBarButtonItem& item) {
  for (const auto& bar : findAll<UINavigationBar>()) {
    if (const auto view = bar->viewForItem(item)) return tap(*view);
  }
  return false;
}

bool ViewDriver::tapBack() {
  for (const auto& bar : findAll<UINavigationBar>()) {
    if (bar->backButton()) return tap(*bar->backButton());
  }
  return false;
}

bool ViewDriver::tapTab(size_t index) {
  const auto bar = find<UITabBar>();
  return bar && index < bar->buttons().size() && tap(*bar->buttons()[index]);
}

void ViewDriver::visit(const std::function<void(const std::shared_ptr<UIView>&)>& visitor) const {
  // The lambda takes itself as self so that it can recurse. Each parent is visited before its
  // subviews.
  const auto walk = [&visitor](const std::shared_ptr<UIView>& view, const auto& self) -> void {
    visitor(view);
    for (const auto& subview : view->dumpedSubviews()) self(subview, self);
  };
  if (root_) walk(root_, walk);
}

std::vector<std::shared_ptr<UIView>> ViewDriver::findByText(const std::string& text) const {
  return findShowing([&text](const std::string& shown) { return shown == text; });
}

std::vector<std::shared_ptr<UIView>> ViewDriver::findByLeadingText(const std::string& text) const {
  // An empty prefix matches nothing rather than every view.
  return findShowing([&text](const std::string& shown) { return !text.empty() && shown.starts_with(text); });
}

std::vector<std::shared_ptr<UIView>> ViewDriver::findShowing(const std::function<bool(const std::string&)>& matches) const {
  std::vector<std::shared_ptr<UIView>> found;
  visit([&](const std::shared_ptr<UIView>& view) {
    if (const auto shown = shownText(view); shown && matches(*shown)) found.push_back(view);
  });
  return found;
}

bool ViewDriver::dumpShows(const std::string& line) const {
  // The class name is the text up to the first space, or the whole line when there is none. For
  // example, "PlayerSurfaceView [video" gives "PlayerSurfaceView", and a view matches when its
  // class is exactly that and "class description" starts with the whole line.
  const std::string className = line.substr(0, line.find(' '));
  const auto shows = [&](const UIView& view, const auto& self) -> bool {
    // Hidden and nearly transparent views are skipped with their subtrees, using the same test as
    // dumpView, so only lines the dump would write can match.
    if (view.isHidden() || view.alpha() < 0.01) return false;
    if (view.className() == className && (view.className() + " " + view.dumpDescription()).starts_with(line)) return true;
    const auto& subviews = view.dumpedSubviews();
    return std::any_of(subviews.begin(), subviews.end(), [&self](const auto& subview) { return self(*subview, self); });
  };
  return root_ && shows(*root_, shows);
}

std::shared_ptr<UIView> ViewDriver::findByTag(long tag) const { return root_ ? root_->viewWithTag(tag) : nullptr; }

bool ViewDriver::tap(const UIView& view) {
  const CGRect bounds = view.bounds();
  // The centre of the view's own bounds, converted to root coordinates. For example, bounds of 100
  // by 40 give the point 50,20 in the view.
  return tapAt(view.convertPointToView({bounds.midX(), bounds.midY()}, root_.get()));
}

bool ViewDriver::tapAt(CGPoint point) {
  const auto receiver = tapReceiverAt(point);
  // Any receiver found counts as taken, so true is returned whichever branch acts.
  if (!receiver) return false;
  if (isEnabledControl(receiver)) {
    // isEnabledControl has already checked that the receiver is a UIControl.
    std::static_pointer_cast<UIControl>(receiver)->touchUpInside();
  } else if (hasEnabledRecognizer(*receiver)) {
    fireRecognizers(*receiver);
  } else if (const auto row = rowOf(receiver)) {
    row->first->tapRow(row->second);
  } else if (const auto item = itemOf(receiver)) {
    item->first->tapItem(item->second);
  } else if (const auto input = std::dynamic_pointer_cast<FingerInput>(receiver)) {
    // The hit point is in root coordinates, so it is converted into the receiver's own coordinates
    // before it is handed over.
    input->fingerTapped(root_->convertPointToView(point, receiver.get()));
  }
  return true;
}

std::shared_ptr<UIView> ViewDriver::tapReceiverAt(CGPoint point) const {
  if (!root_) return nullptr;
  // Walks up from the deepest hit view and stops at the root, so views above the root are never
  // considered.
  for (auto view = root_->hitTest(point); view; view = view->superview()) {
    if (takesTap(view)) return view;
    if (view == root_) break;
  }
  return nullptr;
}

bool ViewDriver::tapRow(const UITableView& table, const NSIndexPath& indexPath) {
  // The cell is tapped through hit-testing, so a control inside the cell may take the tap instead
  // of the row.
  const auto cell = table.cellForRowAtIndexPath(indexPath);
  return cell && tap(*cell);
}

void ViewDriver::drag(UIScrollView& scrollView, CGPoint translation, int steps) {
  scrollView.dragBy(translation, steps);
}

void ViewDriver::release(UIScrollView& scrollView, const UIScrollViewRelease& release) {
  scrollView.endDragging(release);
}

std::string ViewDriver::dump(const LineNote& note) const {
  std::string out;
  if (root_) dumpView(*root_, 0, note, out);
  return out;
}

void ViewDriver::dumpView(const UIView& view, int depth, const LineNote& note, std::string& out) {
  // The same 0.01 alpha threshold as dumpShows, so what dumpShows finds and what the dump writes
  // agree.
  if (view.isHidden() || view.alpha() < 0.01) return;
  // Two spaces per level, so a view at depth 2 starts with four spaces.
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += view.className();
  // The description and the note are each added after one space only when they are non-empty, so a
  // bare view's line is just its class name.
  if (const std::string description = view.dumpDescription(); !description.empty()) out += " " + description;
  if (note) {
    if (const std::string noted = note(view); !noted.empty()) out += " " + noted;
  }
  out += "\n";
  // Subviews follow their parent's line, one level deeper.
  for (const auto& subview : view.dumpedSubviews()) dumpView(*subview, depth + 1, note, out);
}
