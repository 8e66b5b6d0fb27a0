#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"
#include "core/model/SiteSubMovie.h"

// One source site of a title with its episode groups.
class SiteInfo : public BaseModel<SiteInfo> {
 public:
  static const std::vector<ModelProperty<SiteInfo>>& properties();

  std::optional<std::string> site;  // site key
  std::optional<std::string> title;
  std::optional<std::string> logo;
  std::optional<std::string> execute_js;  // script the page sniffer runs in the site's pages
  std::optional<std::string> execute_ua;  // user agent of the page sniffer for the site
  float skip = 0;                        // seconds of opening skipped on the first play
  bool redirect = false;                 // sniffed addresses go through the stream resolver
  std::optional<std::string> redirectUrl;
  std::vector<std::shared_ptr<SiteSubMovie>> siteSubMovies;
};
