/*
 * Builds a title's intro page with Auto Layout inside a scroll view and fills it from the
 * VideoInfo set before the view loads. viewDidLoad runs buildPage, which makes every label and
 * constraint, and then viewValues, which writes the texts; viewValues needs those labels, so it
 * must come after buildPage. The parts form one vertical chain pinned to the scroll view's top and
 * bottom, each label as tall as its text, so the chain gives the scroll view its content height
 * and a long intro scrolls. A null VideoInfo shows every fact as missing.
 */
#include "browse/DetailIntroViewController.h"

#include <optional>

#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/foundation/Format.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"

namespace {

// Opaque colour with the same level in each channel; 153 gives 0.6.
UIColor grey(int level) { return UIColor::colorWithRed(level / 255.0, level / 255.0, level / 255.0, 1); }

// True only for a present, non-empty text.
bool isNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

// "<prefix><fact>", or the prefix and "暂无信息" when the fact is missing; an empty fact stays empty.
std::string factLine(const char* prefix, const std::optional<std::string>& fact) {
  // kNoInfo is put in only when the fact is absent.
  return std::string(prefix) + fact.value_or(DetailIntroViewController::kNoInfo);
}

std::string ratingLine(const VideoInfo& info) {
  // A present but empty rating reads "(暂无评分)", which differs from the fact lines, where an empty
  // fact stays empty.
  if (!isNonEmpty(info.rating)) return "(暂无评分)";
  // Without a count the line ends after the rating.
  if (!info.rating_count) return format("(%@)", *info.rating);
  // A rating "8.5" with count "1200" reads "(8.5) 1200人评".
  return format("(%@) %@人评", *info.rating, *info.rating_count);
}

std::string releaseLine(const VideoInfo& info) {
  // A missing date reads "上映:暂无信息", even if an area is present.
  if (!info.releaseDate) return factLine("上映:", std::nullopt);
  // Without an area the line ends at the date, with no trailing space.
  if (!info.releaseArea) return "上映:" + *info.releaseDate;
  return "上映:" + format("%@ %@", *info.releaseDate, *info.releaseArea);
}

}  // namespace

std::shared_ptr<DetailIntroViewController> DetailIntroViewController::create() {
  return std::make_shared<DetailIntroViewController>();
}

std::shared_ptr<UILabel> DetailIntroViewController::createLabel() {
  auto label = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  label->setFont(UIFont::systemFontOfSize(13));
  label->setTextColor(grey(153));
  return label;
}

void DetailIntroViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitle("");
  buildPage();
  viewValues();
}

void DetailIntroViewController::buildPage() {
  // The width of every line; the 20-point hspace on each side makes up the 40. A 375-point screen
  // gives 335.
  const CGFloat width = UIScreen::mainScreen().bounds().width() - 40;

  // The scene's scrolling area, between the bars.
  pager_ = UIView_AutoLayoutView::newAutoLayoutView<UIScrollView>();
  const auto& root = view();
  root->addSubview(pager_);
  const LayoutViews guides{{"pager", pager_}, {"top", topLayoutGuide()}, {"bottom", bottomLayoutGuide()}};
  root->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("|[pager]|", 0, {}, guides));
  // The scroll view fills the width and spans from the top layout guide down to the bottom one.
  root->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:[top][pager][bottom]", 0, {}, guides));

  lb_title_ = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  lb_title_->setFont(UIFont::boldSystemFontOfSize(17));
  lb_title_->setTextColor(grey(68));
  // Gives the label a fixed wrapping width for its intrinsic height.
  lb_title_->setPreferredMaxLayoutWidth(width);

  view_rating_ = UIView_AutoLayoutView::newAutoLayoutView<UIView>();
  starLabel_ = StarLabel::create();
  // StarLabel::create does not go through newAutoLayoutView, so autoresizing translation is turned
  // off here.
  starLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  lb_rating_ = createLabel();
  view_rating_->addSubview(starLabel_);
  view_rating_->addSubview(lb_rating_);

  lb_year_ = createLabel();
  lb_area_ = createLabel();
  lb_director_ = createLabel();
  lb_performer_ = createLabel();
  lb_genres_ = createLabel();
  lb_publish_ = createLabel();
  lb_alias_ = createLabel();

  lb_intro_ = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  lb_intro_->setFont(UIFont::systemFontOfSize(13));
  lb_intro_->setTextColor(grey(102));
  // No line limit, so the whole intro shows and the page scrolls to the end of it.
  lb_intro_->setNumberOfLines(0);
  lb_intro_->setPreferredMaxLayoutWidth(width);

  for (const std::shared_ptr<UIView>& part :
       {std::static_pointer_cast<UIView>(lb_title_), view_rating_, std::static_pointer_cast<UIView>(lb_year_),
        std::static_pointer_cast<UIView>(lb_area_), std::static_pointer_cast<UIView>(lb_director_),
        std::static_pointer_cast<UIView>(lb_performer_), std::static_pointer_cast<UIView>(lb_genres_),
        std::static_pointer_cast<UIView>(lb_publish_), std::static_pointer_cast<UIView>(lb_alias_),
        std::static_pointer_cast<UIView>(lb_intro_)}) {
    pager_->addSubview(part);
  }

  const LayoutMetrics metrics{{"w", width}, {"hspace", 20}, {"vspace", 2}};
  const LayoutViews views{{"lb_title", lb_title_},       {"view_rating", view_rating_},   {"starLabel", starLabel_},
                          {"lb_rating", lb_rating_},     {"lb_year", lb_year_},           {"lb_area", lb_area_},
                          {"lb_director", lb_director_}, {"lb_performer", lb_performer_}, {"lb_genres", lb_genres_},
                          {"lb_publish", lb_publish_},   {"lb_alias", lb_alias_},         {"lb_intro", lb_intro_}};
  const auto format = [&](const std::string& text, NSLayoutFormatOptions options = 0) {
    return NSLayoutConstraint::constraintsWithVisualFormat(text, options, metrics, views);
  };
  // The only horizontal constraint on the page: 20 + w + 20 equals the screen width, which fixes
  // the scroll view's content width.
  pager_->addConstraints(format("|-hspace-[lb_title(==w)]-hspace-|"));
  // AlignAllLeading and AlignAllTrailing give every part the title's left and right edges, so each
  // one is w wide without constraints of its own. The closing "-|" ties the intro to the scroll
  // view's bottom, which sets the content height.
  pager_->addConstraints(format(
      "V:|-20-[lb_title]-vspace-[view_rating(==15)]-vspace-[lb_area]-vspace-[lb_year]-vspace-[lb_director]-vspace-"
      "[lb_performer]-vspace-[lb_genres]-vspace-[lb_publish]-vspace-[lb_alias]-15-[lb_intro]-|",
      NSLayoutFormatAlignAllLeading | NSLayoutFormatAlignAllTrailing));
  // The star is 62 points wide, and the rating text takes the rest of the row after a 2-point gap.
  view_rating_->addConstraints(format("|[starLabel(==62)]-2-[lb_rating]|"));
  for (const std::shared_ptr<UIView>& part :
       {std::static_pointer_cast<UIView>(starLabel_), std::static_pointer_cast<UIView>(lb_rating_)}) {
    // Both parts are centred vertically in the 15-point rating row.
    view_rating_->addConstraint(NSLayoutConstraint::constraintWithItem(
        part, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, view_rating_, NSLayoutAttribute::CenterY, 1, 0));
  }
}

void DetailIntroViewController::viewValues() {
  const VideoInfo none;
  // A null videoInfo_ fills the page from a default VideoInfo instead.
  const VideoInfo& info = videoInfo_ ? *videoInfo_ : none;
  lb_title_->setText(info.title.value_or(""));
  // The star is given an empty Value only when the rating is absent; an empty rating string still
  // reaches it.
  starLabel_->setStar(info.rating ? Value(*info.rating) : Value());
  lb_rating_->setText(ratingLine(info));
  lb_area_->setText(factLine("地区:", info.area));
  lb_year_->setText(factLine("年份:", info.year));
  lb_director_->setText(factLine("导演:", info.director));
  lb_performer_->setText(factLine("主演:", info.performer));
  lb_genres_->setText(factLine("类型:", info.genres));
  lb_publish_->setText(releaseLine(info));
  lb_alias_->setText(factLine("又名:", info.alias));
  lb_intro_->setText(info.intro.value_or(""));
}
