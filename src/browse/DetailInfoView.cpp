/*
 * Makes, fills and lays out the detail screen's facts block by hand with frames. The constructor
 * only makes and styles the parts. create wires the intro row's tap to the callback and puts every
 * part into the view tree, so a view from the constructor alone has no subviews. fill writes a
 * title's texts into the labels and requests layout. layoutSubviews then stacks the title, the
 * rating row and the fact lines in a column right of the poster, each text line as tall as its
 * text needs, and places the intro row below the poster.
 */
#include "browse/DetailInfoView.h"

#include <vector>

#include "core/ui/ColorBytes.h"
#include "core/ui/StarLabel.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

using ColorBytes::grey;

// Put in place of any fact the title lacks.
constexpr const char* kNoInfo = "暂无信息";
// Poster's left edge; the text column then starts at 20 + 110 + 10 = 140.
constexpr CGFloat kPosterX = 20;

// "%@" of a fact, or "暂无信息" when the title has none; an empty text stays empty.
std::string factText(const char* label, const std::optional<std::string>& value) {
  // The missing value is replaced before formatting, so the label's prefix is kept in every case.
  return format(label, value ? *value : std::string(kNoInfo));
}

}  // namespace

std::shared_ptr<DetailInfoView> DetailInfoView::create(std::function<void()> toIntro) {
  auto view = std::make_shared<DetailInfoView>();
  view->viewIntro_->addGestureRecognizer(
      UITapGestureRecognizer::create([toIntro = std::move(toIntro)](UITapGestureRecognizer&) { toIntro(); }));
  // The star and the rating text live inside viewRating_, so their frames in layoutSubviews are
  // relative to that row.
  view->viewRating_->addSubview(view->starLabel_);
  view->viewRating_->addSubview(view->lbRating_);
  view->viewIntro_->addSubview(view->lbIntro_);
  view->viewIntro_->addSubview(view->imgArrow_);
  for (const auto& part : std::vector<std::shared_ptr<UIView>>{
           view->imgPoster_, view->lbTitle_, view->viewRating_, view->lbArea_, view->lbYear_, view->lbDirector_,
           view->lbPerformer_, view->lbGenres_, view->lbPublish_, view->lbAlias_, view->viewIntro_}) {
    view->addSubview(part);
  }
  return view;
}

DetailInfoView::DetailInfoView()
    : imgPoster_(UIImageView::create()),
      lbTitle_(UILabel::create()),
      viewRating_(UIView::create()),
      starLabel_(StarLabel::create()),
      lbRating_(createLabel()),
      lbArea_(createLabel()),
      lbYear_(createLabel()),
      lbDirector_(createLabel()),
      lbPerformer_(createLabel()),
      lbGenres_(createLabel()),
      lbPublish_(createLabel()),
      lbAlias_(createLabel()),
      viewIntro_(UIView::create()),
      lbIntro_(UILabel::create()),
      imgArrow_(UIImageView::createWithImage(UIImage::imageNamed("icon_arrow_right"))) {
  lbTitle_->setFont(UIFont::systemFontOfSize(17));
  lbTitle_->setTextColor(grey(68));
  lbTitle_->setNumberOfLines(1);
  lbIntro_->setFont(UIFont::systemFontOfSize(13));
  lbIntro_->setTextColor(grey(102));
  // At most two lines of the intro show here.
  lbIntro_->setNumberOfLines(2);
}

std::shared_ptr<UILabel> DetailInfoView::createLabel() {
  auto label = UILabel::create();
  label->setTextColor(grey(153));
  label->setFont(UIFont::systemFontOfSize(13));
  return label;
}

void DetailInfoView::fill(const VideoInfo& title) {
  imgPoster_->setImageWithURL(title.poster.value_or(""), UIImage::imageNamed("poster_placeholder"));
  lbTitle_->setText(title.title.value_or(""));
  // The star is given an empty Value only when the rating is absent; an empty rating string still
  // reaches it, while the text below shows "(暂无评分)".
  starLabel_->setStar(title.rating ? Value(*title.rating) : Value());
  if (title.rating && !title.rating->empty()) {
    // A rating "8.5" with count "1200" reads "(8.5) 1200人评"; a missing count leaves "(8.5) 人评".
    lbRating_->setText(format("(%@) %@人评", *title.rating, title.rating_count.value_or("")));
  } else {
    lbRating_->setText("(暂无评分)");
  }
  lbYear_->setText(factText("年份:%@", title.year));
  lbArea_->setText(factText("地区:%@", title.area));
  lbDirector_->setText(factText("导演:%@", title.director));
  lbPerformer_->setText(factText("主演:%@", title.performer));
  lbGenres_->setText(factText("类型:%@", title.genres));
  if (title.releaseDate) {
    // A missing release area leaves a trailing space after the date.
    lbPublish_->setText("上映:" + format("%@ %@", *title.releaseDate, title.releaseArea.value_or("")));
  } else {
    lbPublish_->setText(std::string("上映:") + kNoInfo);
  }
  lbAlias_->setText(factText("又名:%@", title.alias));
  lbIntro_->setText(title.intro.value_or(""));
  // Text heights may have changed, so the column is re-stacked on the next layout pass.
  setNeedsLayout();
}

void DetailInfoView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat width = bounds().size.width;
  imgPoster_->setFrame(CGRect{{kPosterX, kPosterTop}, kPosterSize});
  // A column right of the poster, top-aligned with it, its lines 2 points apart.
  const CGFloat x = kPosterX + kPosterSize.width + 10;
  // The column starts at x = 140 and leaves 20 points on the right; a 375-point-wide view gives
  // 215.
  const CGFloat rightWidth = width - 160;
  CGFloat y = kPosterTop;
  // y is captured by reference, so each call places its part 2 points below the previous one.
  const auto line = [&](const std::shared_ptr<UIView>& part, CGFloat height) {
    part->setFrame(CGRect::make(x, y, rightWidth, height));
    y += height + 2;
  };
  // Measured against at most 100 points of height.
  line(lbTitle_, lbTitle_->sizeThatFits({rightWidth, 100}).height);
  line(viewRating_, 15);
  // The star is centred vertically in the 15-point rating row.
  starLabel_->setFrame(CGRect::make(0, (15 - StarLabel::kHeight) / 2, StarLabel::kWidth, StarLabel::kHeight));
  lbRating_->setFrame(CGRect::make(StarLabel::kWidth + 2, 0, rightWidth - StarLabel::kWidth - 2, 15));
  // This order, area before year, is the order on screen.
  for (const auto& fact : {lbArea_, lbYear_, lbDirector_, lbPerformer_, lbGenres_, lbPublish_, lbAlias_}) {
    line(fact, fact->sizeThatFits({rightWidth, 100}).height);
  }
  // 10 + 165 + 10 = 185, so the intro row ends at 215, which equals kHeight.
  const CGFloat introTop = kPosterTop + kPosterSize.height + 10;
  viewIntro_->setFrame(CGRect::make(20, introTop, width - 40, kIntroHeight));
  // A 10-point arrow at the right end of the intro row, centred vertically: (30 - 10) / 2 = 10.
  imgArrow_->setFrame(CGRect::make(width - 40 - 10, (kIntroHeight - 10) / 2, 10, 10));
  // The label stops at width - 55 and the arrow starts at width - 50, leaving 5 points between
  // them.
  lbIntro_->setFrame(CGRect::make(0, 0, width - 40 - 15, kIntroHeight));
}
