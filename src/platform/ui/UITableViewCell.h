#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

enum class UITableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class UITableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class UITableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class UITableViewCellEditingStyle { None, Delete, Insert };

// A table row. Its parts are made on first use inside the content view: the text label for every
// style, the detail text label for all but the default style (null there), the image view on the
// left. The layout places the image at the left edge, the labels after it (the subtitle under the
// text, the value styles' detail on the right), and keeps the accessory's width free on the right.
// A reused cell keeps its subviews and state; prepareForReuse is the subclass's chance to reset.
class UITableViewCell : public UIView {
 public:
  static constexpr CGFloat kAccessoryWidth = 33;
  static constexpr CGFloat kMargin = 15;

  static std::shared_ptr<UITableViewCell> create(UITableViewCellStyle style, std::string reuseIdentifier);
  UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

  UITableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  const std::shared_ptr<UIView>& contentView();
  const std::shared_ptr<UILabel>& textLabel();
  // Null for the default style.
  std::shared_ptr<UILabel> detailTextLabel();
  const std::shared_ptr<UIImageView>& imageView();

  UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(UITableViewCellAccessoryType type) { setDrawnValue(accessoryType_, type); }
  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected, bool animated = false);

  // Called when a table hands the cell out of its reuse pool.
  virtual void prepareForReuse() {}

  // The delete controls a table gives a row it can delete: the round control at the left in
  // editing mode, and the delete button at the right edge that a swipe or that control brings
  // out. Their taps go to the table's handler. While the round control shows, the content view is
  // indented past it.
  enum class EditingControl { DeleteControl, DeleteConfirmation };
  using EditingHandler = std::function<void(UITableViewCell& cell, EditingControl control)>;
  static constexpr CGFloat kDeleteControlSize = 22;
  // How far the content view moves right while the delete control shows.
  static constexpr CGFloat kEditingIndent = 38;
  static constexpr CGFloat kDeleteConfirmationWidth = 74;
  static constexpr const char* kDeleteControlTitle = "⊖";
  static constexpr const char* kDeleteConfirmationTitle = "删除";
  void setEditingHandler(EditingHandler handler) { editingHandler_ = std::move(handler); }
  bool showsDeleteControl() const { return deleteControl_ && !deleteControl_->isHidden(); }
  void setShowsDeleteControl(bool shows);
  bool showsDeleteConfirmation() const { return deleteConfirmation_ && !deleteConfirmation_->isHidden(); }
  void setShowsDeleteConfirmation(bool shows);

  void layoutSubviews() override;
  // The selection's grey while selected (unless its style is none), the table's separator along
  // the bottom edge from the text's inset, and the accessory's chevron or checkmark.
  void draw(Canvas& canvas) const override;
  std::string dumpDescription() const override;

 private:
  UITableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_;
  std::shared_ptr<UILabel> detailTextLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
  bool selected_ = false;
  EditingHandler editingHandler_;
  std::shared_ptr<UIButton> deleteControl_;
  std::shared_ptr<UIButton> deleteConfirmation_;

  // Made on first use, above the content; tapping it hands the control to the handler.
  std::shared_ptr<UIButton> editingButton(EditingControl control);
  void editingButtonTapped(EditingControl control);
};
