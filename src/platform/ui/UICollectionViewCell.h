#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

// A cell of a collection view. A reused cell keeps its subviews and state, so an app that adds its
// own views on first use finds them again; prepareForReuse is the subclass's chance to reset.
class UICollectionViewCell : public UIView {
 public:
  static std::shared_ptr<UICollectionViewCell> create(std::string reuseIdentifier);
  explicit UICollectionViewCell(std::string reuseIdentifier);

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Where the app puts its views, made on first use; as large as the cell.
  const std::shared_ptr<UIView>& contentView();
  virtual void prepareForReuse() {}

  void layoutSubviews() override;
  // The content view's subviews stand for the cell's.
  std::vector<std::shared_ptr<UIView>> dumpedSubviews() const override;

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
};
