#pragma once

#include <optional>
#include <string>

// One page of a web engine, driven by the view that owns it from the main thread. The page
// reports to its client on the main loop and reports nothing once it is destroyed.
class WebPage {
 public:
  virtual ~WebPage() = default;

  // The user agent applies to this load; none means the engine's own.
  virtual void load(const std::string& url, const std::optional<std::string>& userAgent) = 0;
  // Without a base address, relative addresses in the text do not resolve.
  virtual void loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                        const std::optional<std::string>& userAgent) = 0;
  virtual void stop() = 0;
  // The text of the last expression's value; "" for undefined, null, an error or no answer in time.
  virtual std::string evaluate(const std::string& script) = 0;
};
