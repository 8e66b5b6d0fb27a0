#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

// One page of a web engine, driven by the view that owns it from the main thread. The page
// reports to its client on the main loop and reports nothing once it is destroyed.
class WebPage {
 public:
  // The text of a value longer than this (in UTF-8 bytes) never leaves the engine's side.
  static constexpr size_t kMaxResultLength = 1024 * 1024;
  using EvaluationHandler = std::function<void(std::string text)>;
  // An image surface of the page as shown, in pixels with a device scale of 1; nothing writes to
  // it once handed over, so it may be kept and drawn on any thread.
  using Picture = std::shared_ptr<cairo_surface_t>;
  using PictureHandler = std::function<void(Picture picture)>;

  virtual ~WebPage() = default;

  // The user agent applies to this load; none means the engine's own.
  virtual void load(const std::string& url, const std::optional<std::string>& userAgent) = 0;
  // Without a base address, relative addresses in the text do not resolve.
  virtual void loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                        const std::optional<std::string>& userAgent) = 0;
  virtual void stop() = 0;
  // Returns at once; done gets the text of the last expression's value on a later pass of the main
  // loop: "" for undefined, null, an error or a text over kMaxResultLength. A script that never
  // ends never answers, and nothing answers once the page is destroyed. The page's dialogs
  // (alert, confirm, prompt) are dismissed as if cancelled, so they never hold a script up.
  virtual void evaluate(const std::string& script, EvaluationHandler done) = 0;

  // The page is laid out in a viewport of this many CSS pixels (one to a point) and pictured at
  // this many pixels to a point. Until the first call it is the phone's screen at one pixel.
  virtual void resize(CGSize points, double scale) = 0;
  // Returns at once; done gets a picture of what the page shows now, at the last size, on a later
  // pass of the main loop (null when the engine could not make one). Nothing answers once the page
  // is destroyed.
  virtual void snapshot(PictureHandler done) = 0;
  // A finger's tap at a point of the viewport, in CSS pixels: what the page does with a click there.
  virtual void click(CGPoint point) = 0;
  // Scrolls the page's viewport by the distance in CSS pixels (positive down and right).
  virtual void scrollBy(CGPoint distance) = 0;
};
