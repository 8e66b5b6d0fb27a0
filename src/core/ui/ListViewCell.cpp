#include "core/ui/ListViewCell.h"

#include <utility>

#include "core/model/VideoFavorite.h"
#include "core/model/VideoInfo.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

namespace {

UIColor grey(int level) { return UIColor::colorWithRed(level / 255.0, level / 255.0, level / 255.0, 1); }

std::shared_ptr<UILabel> newLabel(const UIFont& font, UIColor color) {
  auto label = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  label->setFont(font);
  label->setTextColor(color);
  return label;
}

bool isNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

Value valueOf(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

}  // namespace

std::shared_ptr<ListViewCell> ListViewCell::create(UITableViewCellStyle style, std::string reuseIdentifier) {
  auto cell = std::make_shared<ListViewCell>(style, std::move(reuseIdentifier));
  cell->cellsetup();
  return cell;
}

void ListViewCell::cellsetup() {
  const CGFloat textWidth = UIScreen::mainScreen().bounds().width() - 120;

  img_poster_ = UIView_AutoLayoutView::newAutoLayoutView<UIImageView>();
  addSubview(img_poster_);

  lb_title_ = newLabel(UIFont::boldSystemFontOfSize(15), grey(68));
  lb_title_->setPreferredMaxLayoutWidth(textWidth);
  lb_title_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  addSubview(lb_title_);

  lb_rating_tip_ = newLabel(UIFont::systemFontOfSize(14), grey(102));
  lb_rating_tip_->setText("评分:");
  addSubview(lb_rating_tip_);

  starLabel_ = StarLabel::create();
  starLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSubview(starLabel_);

  lb_rating_tip2_ = newLabel(UIFont::systemFontOfSize(14), grey(153));
  addSubview(lb_rating_tip2_);

  lb_intro_ = newLabel(UIFont::systemFontOfSize(14), grey(153));
  lb_intro_->setNumberOfLines(2);
  lb_intro_->setPreferredMaxLayoutWidth(textWidth);
  addSubview(lb_intro_);

  setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
  addRowConstraints();
}

void ListViewCell::addRowConstraints() {
  const LayoutMetrics metrics{{"l_space", 15}, {"r_space", 30}, {"poster_w", 60}, {"poster_h", 80}, {"v_space", 10}};
  const LayoutViews views{{"img_poster", img_poster_},       {"lb_title", lb_title_},
                          {"lb_rating_tip", lb_rating_tip_}, {"lb_rating_tip2", lb_rating_tip2_},
                          {"lb_intro", lb_intro_},           {"starLabel", starLabel_}};
  const auto add = [&](const std::string& visualFormat, NSLayoutFormatOptions options) {
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(visualFormat, options, metrics, views));
  };
  add("|-l_space-[img_poster(==poster_w)]-[lb_title]-r_space-|", 0);
  add("V:|-v_space-[img_poster(==poster_h)]-v_space-|", 0);
  add("V:|-v_space-[lb_title]-5-[lb_rating_tip]-5-[lb_intro]", NSLayoutFormatAlignAllLeading);
  addConstraint(NSLayoutConstraint::constraintWithItem(lb_title_, NSLayoutAttribute::Trailing, NSLayoutRelation::Equal,
                                                       lb_intro_, NSLayoutAttribute::Trailing, 1, 0));
  add("[lb_rating_tip(==38)][starLabel(==62)]-[lb_rating_tip2]-r_space-|",
      NSLayoutFormatAlignAllTop | NSLayoutFormatAlignAllBottom);
}

void ListViewCell::valueForCell(const Value& title) {
  const auto info = VideoInfo::initWithDic(title);
  if (!info) {
    show({});
    return;
  }
  show({info->title, info->year, info->poster, isNonEmpty(info->tagStr) ? *info->tagStr : info->intro.value_or(""),
        info->rating, info->rating_count});
}

void ListViewCell::valueForCell2(const VideoFavorite& favorite) {
  show({favorite.title, favorite.year, favorite.poster, favorite.tagStr.value_or(""), favorite.rating,
        favorite.rating_count});
}

void ListViewCell::show(const Content& content) {
  std::string title = content.title.value_or("");
  if (integerValue(valueOf(content.year)) >= 1) title += format(" (%@)", *content.year);
  lb_title_->setText(std::move(title));

  // A newer load supersedes the one a reused row started, so its late poster never lands here.
  img_poster_->setImageWithURL(content.poster.value_or(""), UIImage::imageNamed(kPosterPlaceholder));

  lb_intro_->setText(content.introLine);
  starLabel_->setStar(valueOf(content.rating));
  lb_rating_tip2_->setText(isNonEmpty(content.rating)
                               ? format("%@ (%@人评)", *content.rating, content.ratingCount.value_or(""))
                               : std::string("(暂无评分)"));
}
