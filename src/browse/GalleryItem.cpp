/*
 * Draws one gallery page. buildItems lays out pageSize_ tappable poster slots once. On each reuse
 * the wall sets imageUrls and titles, then calls endLoading followed by loadingImages.
 * subItemClick reports a tapped slot's index to the delegate. slot() answers by subview position,
 * so the slots must stay the only subviews, in index order.
 */
#include "browse/GalleryItem.h"

#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITapGestureRecognizer.h"

std::shared_ptr<GalleryItem> GalleryItem::create(const CGRect& frame, int64_t pageSize, CGSize subItemSize) {
  auto item = std::make_shared<GalleryItem>(frame, pageSize, subItemSize);
  item->buildItems();
  return item;
}

void GalleryItem::buildItems() {
  const auto width = static_cast<float>(subItemSize_.width);
  const auto self = sharedFrom(this);
  for (int64_t i = 0; i < pageSize_; ++i) {
    const auto slotIndex = static_cast<float>(i);
    // Slot i starts after i posters and i gaps. With 100-point posters, slot 2 sits at x = 2 × 10
    // + 2 × 100 = 220.
    const float x = static_cast<float>(kSlotGap) * slotIndex + slotIndex * width;
    auto slotView = ItemImageView::create(CGRect::make(x, 0, subItemSize_.width, subItemSize_.height));
    slotView->setIndex(i);
    slotView->setUserInteractionEnabled(true);
    slotView->addGestureRecognizer(UITapGestureRecognizer::create(self, &GalleryItem::subItemClick));
    addSubview(slotView);
  }
}

std::shared_ptr<ItemImageView> GalleryItem::slot(size_t index) const {
  // Past the last subview the answer is null, which ends the loops that walk the slots.
  if (index >= subviews().size()) return nullptr;
  return std::dynamic_pointer_cast<ItemImageView>(subviews()[index]);
}

void GalleryItem::endLoading() {
  // The loop condition is the slot lookup itself, so the loop stops at the first index without a
  // slot.
  for (size_t i = 0; auto slotView = slot(i); ++i) {
    // A late poster of the page this view showed before must not land on the next one.
    slotView->cancelCurrentImageLoad();
    slotView->setImage(nullptr);
    slotView->lb_title()->setText("");
    slotView->lb_title()->setHidden(true);
    slotView->setHidden(true);
    slotView->setLoading(false);
  }
}

void GalleryItem::loadingImages() {
  for (size_t i = 0; i < imageUrls_.size(); ++i) {
    auto slotView = slot(i);
    // URLs beyond the slot count are skipped because slot() returns null for them. A slot still
    // marked loading keeps its current load.
    if (!slotView || slotView->isLoading()) continue;
    // Titles are optional: a shorter or empty list leaves the later labels hidden.
    if (i < titles_.size()) {
      slotView->lb_title()->setText(titles_[i]);
      slotView->lb_title()->setHidden(false);
    }
    slotView->setHidden(false);
    slotView->setLoading(true);
    // The completion runs only while the slot lives.
    slotView->setImageWithURL(imageUrls_[i], UIImage::imageNamed(placeholder_),
                              [slot = slotView.get()](auto, auto) { slot->setLoading(false); });
  }
}

void GalleryItem::subItemClick(UITapGestureRecognizer& recognizer) {
  // The tapped view is the slot itself, which carries its index. Without a live delegate the tap
  // is dropped.
  auto slotView = std::dynamic_pointer_cast<ItemImageView>(recognizer.view());
  auto itemDelegate = delegate();
  if (slotView && itemDelegate) itemDelegate->itemImageDidClick(*this, slotView->index());
}
