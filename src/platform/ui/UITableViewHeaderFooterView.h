#pragma once

#include <memory>
#include <string>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

enum class UITableViewStyle;

// The band a table draws for a section's title: the title 15 points in from the left, centred on
// the band's height. A plain table's band is a light grey with dark bold text; a grouped table's
// is the grey its groups stand on, with grey text.
class UITableViewHeaderFooterView : public UIView {
 public:
  static std::shared_ptr<UITableViewHeaderFooterView> create(UITableViewStyle style, const std::string& title);
  explicit UITableViewHeaderFooterView(UITableViewStyle style);

  const std::shared_ptr<UILabel>& textLabel() const { return textLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<UILabel> textLabel_;
};
