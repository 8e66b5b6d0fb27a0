#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

// A cell of a collection view: its content goes in contentView. A reused cell keeps its subviews
// and state; prepareForReuse is the subclass's chance to reset.
class UICollectionViewCell : public UIView {
 public:
  explicit UICollectionViewCell(const CGRect& frame = {}) : UIView(frame) {}

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<UIView>& contentView();
  virtual void prepareForReuse() {}
  void layoutSubviews() override;

 private:
  friend class UICollectionView;

  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
};
