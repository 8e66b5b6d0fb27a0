/*
 * Builds the about page in two steps: viewDidLoad makes seven labels once and adds them to the
 * view, and every viewWillAppear sets their frames by hand from the top down. The label text comes
 * from the main bundle's display name and short version and from the contact mail in AppSettings.
 * Because layoutPage reads the labels from members, it needs viewsetup to have run first.
 * introduction is static and uses no view state.
 */
#include "user/AboutUsViewController.h"

#include <algorithm>

#include "core/context/AppSettings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSBundle.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIScreen.h"

namespace {

// Left and right inset of every label. The text width is the width less twice this, so a 375-point
// width leaves 335 points.
constexpr CGFloat kMargin = 20;
constexpr CGFloat kSpacing = 10;

// Makes a label with only its text and font set. Wrapping and colour are left to the caller.
std::shared_ptr<UILabel> label(const std::string& text, const UIFont& font) {
  auto made = std::make_shared<UILabel>();
  made->setText(text);
  made->setFont(font);
  return made;
}

}  // namespace

std::shared_ptr<AboutUsViewController> AboutUsViewController::create() {
  return std::make_shared<AboutUsViewController>();
}

std::string AboutUsViewController::introduction(const std::string& displayName) {
  return format("%@是一款专门为iPhone用户打造的集视频搜索、播放为一体的移动互联网视频导航产品。", displayName) +
         "\n\n" +
         format("通过%@，用户可以方便快捷地搜索到优酷、乐视、搜狐等各大视频门户网站以及人人影视、圣城家园等多家资源站点的"
                "影视资源。用户可以在搜索结果中选择视频来源站点，并由用户根据自己的网络情况选择播放影视资源。结合为不同需"
                "求的用户精心设计的分类、专题等各项功能，为用户打造全新的视频体验。",
                displayName) +
         "\n\n" + format("%@是移动互联网的视频入口。", displayName);
}

void AboutUsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  viewsetup();
}

void AboutUsViewController::viewsetup() {
  const auto bundle = NSBundle::mainBundle();
  const std::string name = bundle->displayName();
  setTitle(format("关于%@", name));

  title1_ = label("免责声明", UIFont::boldSystemFontOfSize(14));
  title2_ = label(format("关于%@", name), UIFont::boldSystemFontOfSize(14));
  title3_ = label(format("联系方式:%@", AppSettings::current().contactMail()), UIFont::boldSystemFontOfSize(14));
  content1_ = label(format("%@不提供任何视频内容。APP中所有的视频内容与搜索结果均系通过我们先进的搜索引擎技术从第三方站点"
                           "搜索所得，请勿将其用于任何商业用途。",
                           name),
                    UIFont::systemFontOfSize(12));
  content2_ = label(introduction(name), UIFont::systemFontOfSize(12));
  lbVersion_ = label(format("V%@", bundle->shortVersion()), UIFont::boldSystemFontOfSize(16));
  lbVersionDesc_ = label("已是最新版本", UIFont::boldSystemFontOfSize(14));
  lbVersionDesc_->setTextColor(UIColor::colorWithWhite(0.5, 1));

  const CGFloat textWidth = UIScreen::mainScreen().bounds().size.width - 2 * kMargin;
  // The two paragraphs wrap because zero lines means no limit. The preferred width makes their
  // intrinsic height the wrapped height, which layoutPage reads.
  for (const auto& content : {content1_, content2_}) {
    content->setNumberOfLines(0);
    content->setPreferredMaxLayoutWidth(textWidth);
  }
  for (const auto& part : {title1_, title2_, title3_, content1_, content2_, lbVersion_, lbVersionDesc_}) {
    view()->addSubview(part);
  }
}

// The page stacks from the top layout guide down: the version line (the status line after it),
// then the headings and texts 10 points apart, all within 20-point margins. Set as frames, since
// the constraint resolver does not settle a chain from a layout guide; the guide is known once the
// page sits in its navigation controller.
void AboutUsViewController::layoutPage() {
  // Clamped at zero, so a view narrower than both margins gives zero-width frames rather than
  // negative ones.
  const CGFloat width = std::max<CGFloat>(0, view()->bounds().size.width - 2 * kMargin);
  CGFloat y = topLayoutLength() + kSpacing;
  const CGSize version = lbVersion_->intrinsicContentSize();
  lbVersion_->setFrame(CGRect::make(kMargin, y, version.width, version.height));
  const CGSize status = lbVersionDesc_->intrinsicContentSize();
  // Centred on the version line: with a 20-point version and a 17-point status, the status starts
  // 1.5 points lower.
  lbVersionDesc_->setFrame(CGRect::make(kMargin + version.width + kSpacing, y + (version.height - status.height) / 2,
                                        status.width, status.height));
  y += version.height + kSpacing;
  // On screen this runs disclaimer heading, disclaimer text, about heading, introduction, contact
  // line. Each block is full width and as tall as its intrinsic height.
  for (const auto& block : {title1_, content1_, title2_, content2_, title3_}) {
    const CGFloat height = block->intrinsicContentSize().height;
    block->setFrame(CGRect::make(kMargin, y, width, height));
    y += height + kSpacing;
  }
}

void AboutUsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Runs on every appearance, so the frames follow the current guide and width each time the page
  // shows.
  layoutPage();
}
