/*
 * The decoder notes which thread it runs on and that it was entered, then blocks on a shared
 * future that open() fulfils. The wait ends after kHangGuard even when open() is never called.
 */
#include "support/HeldImageDecoder.h"

#include <chrono>

#include "platform/dispatch/MainThread.h"
#include "platform/ui/UIImage.h"
#include "support/HangGuard.h"

HeldImageDecoder::HeldImageDecoder() : opened_(gate_.get_future().share()) {}

ImageCache::Decoder HeldImageDecoder::decoder() {
  return [this](std::string_view bytes, size_t longestSide) {
    if (MainThread::isCurrent()) ranOnMainThread_ = true;
    entered_ = true;
    opened_.wait_for(kHangGuard);
    return UIImage::imageWithData(bytes, longestSide);
  };
}

void HeldImageDecoder::open() {
  // call_once lets open() be called more than once; setting the promise a second time would throw.
  std::call_once(openOnce_, [this] { gate_.set_value(); });
}
