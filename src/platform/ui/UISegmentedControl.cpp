/*
 * Builds a row of title buttons inside one subview at the control's origin, keeps the selected
 * index and the per-segment widths, and draws the outline, dividers and selected fill itself.
 * create must run buildSegments after construction, because the button actions need a shared owner
 * of the control. Every change of selection or tint goes through showSelection, which restyles the
 * buttons and asks for a redraw; width changes ask for layout instead. A tap flows from a button's
 * action into tapSegment, which selects the segment and then sends ValueChanged. The row fills the
 * control from its origin, so segment frames are already in the control's coordinates, which draw
 * and knockOutTitle rely on.
 */
#include "platform/ui/UISegmentedControl.h"

#include <cairo.h>

#include <algorithm>

#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/render/Canvas.h"

namespace {

// Corner radius of the outline, and of the clip that rounds the selected fill at the ends.
constexpr CGFloat kCornerRadius = 4;
// Stroke width of the outline and the dividers; half of it insets the outline so that the stroke
// stays inside the bounds, e.g. bounds 200 by 29 give an outline of 0.5, 0.5, 199, 28.
constexpr CGFloat kLineWidth = 1;

}  // namespace

// Construction and segment building are split because sharedFrom needs the control to be held by a
// shared_ptr already.
std::shared_ptr<UISegmentedControl> UISegmentedControl::create(const std::vector<std::string>& items) {
  auto control = std::make_shared<UISegmentedControl>(items);
  control->buildSegments();
  return control;
}

UISegmentedControl::UISegmentedControl(const std::vector<std::string>& items)
    : titles_(items), segmentRow_(UIView::create()) {}

void UISegmentedControl::buildSegments() {
  addSubview(segmentRow_);
  const auto self = sharedFrom(this);
  for (long index = 0; index < numberOfSegments(); ++index) {
    auto segment = UIButton::buttonWithType(UIButtonType::Custom);
    segment->setTitle(titles_[static_cast<size_t>(index)], UIControlStateNormal);
    segment->addTarget(self, UIControlEventTouchUpInside,
                       [index](UISegmentedControl& control, UIControl&) { control.tapSegment(index); });
    segmentRow_->addSubview(segment);
    segments_.push_back(std::move(segment));
  }
  // Applies the starting selection and tint to the new buttons.
  showSelection();
}

std::optional<std::string> UISegmentedControl::titleForSegmentAtIndex(long segment) const {
  if (segment < 0 || segment >= numberOfSegments()) return std::nullopt;
  return titles_[static_cast<size_t>(segment)];
}

void UISegmentedControl::setSelectedSegmentIndex(long segment) {
  // Any index outside 0 to count minus 1, e.g. 5 with three segments, becomes kNoSegment instead
  // of being kept.
  selected_ = segment >= 0 && segment < numberOfSegments() ? segment : kNoSegment;
  showSelection();
}

void UISegmentedControl::setTintColor(std::optional<UIColor> color) {
  tintColor_ = color;
  showSelection();
}

UIColor UISegmentedControl::tint() const { return tintColor_.value_or(UIColor::colorWithRed(0, 122 / 255.0, 1, 1)); }

void UISegmentedControl::setWidthForSegmentAtIndex(CGFloat width, long segment) {
  if (segment < 0 || segment >= numberOfSegments()) return;
  // A negative width is stored as 0, which layout treats as an open segment.
  widths_[segment] = std::max<CGFloat>(0, width);
  setNeedsLayout();
}

CGFloat UISegmentedControl::widthForSegmentAtIndex(long segment) const {
  const auto found = widths_.find(segment);
  return found == widths_.end() ? 0 : found->second;
}

std::shared_ptr<UIButton> UISegmentedControl::segmentAtIndex(long segment) const {
  if (segment < 0 || segment >= static_cast<long>(segments_.size())) return nullptr;
  return segments_[static_cast<size_t>(segment)];
}

void UISegmentedControl::tapSegment(long segment) {
  // A tap on the already selected segment, out of range or while disabled does nothing, so
  // ValueChanged fires only on a real change.
  if (!isEnabled() || segment < 0 || segment >= numberOfSegments() || segment == selected_) return;
  // Holds a strong reference so that the control outlives its actions even if one of them drops
  // the last other owner.
  const auto keep = shared_from_this();
  setSelectedSegmentIndex(segment);
  sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISegmentedControl::showSelection() {
  for (const auto& segment : segments_) {
    segment->setTitleColor(tint(), UIControlStateNormal);
    // The control knocks the selected title out of its fill itself (see draw).
    segment->setTitleColor(UIColor::clearColor(), UIControlStateSelected);
  }
  for (size_t index = 0; index < segments_.size(); ++index) {
    // A selected_ of kNoSegment matches no index, so every button ends up unselected.
    segments_[index]->setSelected(static_cast<long>(index) == selected_);
  }
  setNeedsDisplay();
}

void UISegmentedControl::layoutSubviews() {
  UIControl::layoutSubviews();
  const CGRect area = bounds();
  segmentRow_->setFrame(CGRect{{0, 0}, area.size});
  CGFloat fixed = 0;
  for (const auto& [segment, width] : widths_) fixed += width;
  // Only positive widths count as fixed; zero entries stay open and add nothing to fixed.
  const long open =
      numberOfSegments() - static_cast<long>(std::count_if(widths_.begin(), widths_.end(),
                                                           [](const auto& entry) { return entry.second > 0; }));
  // Example: 300 wide, three segments, segment 0 set to 60: fixed 60, open 2, share 120, giving
  // frames at x 0, 60 and 180. Fixed widths beyond the bounds leave a share of 0.
  const CGFloat share = open > 0 ? std::max<CGFloat>(0, area.width() - fixed) / static_cast<CGFloat>(open) : 0;
  CGFloat x = 0;
  for (long index = 0; index < static_cast<long>(segments_.size()); ++index) {
    const CGFloat width = widthForSegmentAtIndex(index) > 0 ? widthForSegmentAtIndex(index) : share;
    segments_[static_cast<size_t>(index)]->setFrame(CGRect{{x, 0}, {width, area.height()}});
    x += width;
  }
}

std::string UISegmentedControl::dumpDescription() const {
  // kNoSegment has no title, so it reads as none selected.
  const auto title = titleForSegmentAtIndex(selected_);
  const std::string selection = title ? "selected \"" + *title + "\"" : "[none selected]";
  const std::string state = UIControl::dumpDescription();
  return state.empty() ? selection : selection + " " + state;
}

// The segments' frames come from the last layout; the titles but the selected one are the buttons'
// own drawing. The selected title is cut out of the fill, so that what lies behind the control
// shows through it: a white tint on a dark bar still reads.
void UISegmentedControl::draw(Canvas& canvas) const {
  const UIColor color = tint();
  const CGRect outline = CGRect::make(kLineWidth / 2, kLineWidth / 2, bounds().width() - kLineWidth,
                                      bounds().height() - kLineWidth);
  // With no selection, only the dividers and the outline are drawn.
  if (const auto selected = segmentAtIndex(selected_)) {
    cairo_t* context = canvas.cairo();
    // The fill and the knockout happen in a group, so the clear operator erases only the fill and
    // not what the canvas already holds; painting the group then leaves the title as a hole.
    cairo_push_group(context);
    // Clipped to the outline so that an end segment keeps the rounded corners.
    cairo_save(context);
    canvas.clipToRoundedRect(outline, kCornerRadius);
    canvas.fillRect(selected->frame(), color);
    cairo_restore(context);
    knockOutTitle(canvas, *selected);
    cairo_pop_group_to_source(context);
    cairo_paint(context);
  }
  // A divider sits at each segment's left edge from the second segment on, centred on the
  // boundary.
  for (size_t index = 1; index < segments_.size(); ++index) {
    const CGFloat x = segments_[index]->frame().minX();
    canvas.fillRect(CGRect::make(x - kLineWidth / 2, 0, kLineWidth, bounds().height()), color);
  }
  canvas.strokeRoundedRect(outline, kCornerRadius, kLineWidth, color);
}

void UISegmentedControl::knockOutTitle(Canvas& canvas, UIButton& segment) const {
  const auto& label = segment.titleLabel();
  // The label's frame is in the segment's coordinates, so the segment's origin shifts it into the
  // control's.
  const CGRect place = label->frame();
  const CGPoint origin = segment.frame().origin;
  cairo_t* context = canvas.cairo();
  cairo_save(context);
  cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
  const CGRect title = CGRect::make(origin.x + place.minX(), origin.y + place.minY(), place.width(), place.height());
  // Any opaque colour: the clear operator takes only the glyphs' coverage.
  canvas.drawText(label->text(), title, label->font(), UIColor::colorWithWhite(0, 1));
  cairo_restore(context);
}
