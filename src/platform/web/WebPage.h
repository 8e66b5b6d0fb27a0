#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// One page of a web engine, driven by the view that owns it from the main thread. The page
// reports to its client on the main loop and reports nothing once it is destroyed.
class WebPage {
 public:
  // The text of a value longer than this (in UTF-8 bytes) never leaves the engine's side.
  static constexpr size_t kMaxResultLength = 1024 * 1024;
  using EvaluationHandler = std::function<void(std::string text)>;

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
};
