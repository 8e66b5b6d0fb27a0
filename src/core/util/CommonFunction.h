#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

class CALayer;
class UIButton;
class UIImage;
class UITableView;

// Helpers that many screens and the download engine share. Stateless; the key and folder helpers
// also run on the download engine's queue.
class CommonFunction {
 public:
  // The video key: digest text of "<title id>_<site key>_<episode number>", each as its "%@" text,
  // so a number and its decimal text give the same key.
  static std::string m3u8MD5(const Value& videoId, const Value& site, const Value& number);

  // base/relative, created with its missing parents when no folder stands there; nothing (and a
  // log line) when it cannot be made, for example because a file stands in the way, or when the
  // relative path would leave the base (it is built from backend texts).
  static std::optional<std::filesystem::path> createSubDocumentDirectory(const std::filesystem::path& base,
                                                                         const std::string& relativePath);

  // "1023.00KB", "1.00MB", "1.00GB"; computed in 32-bit floating point, as the stored sizes were.
  static std::string formartFileKBSize(int32_t kilobytes);
  // "1023.00B", "1.00KB", "1.00MB", "1.00GB".
  static std::string formartFileSize(int64_t bytes);
  // Whole seconds: "59秒", "1分1秒".
  static std::string intervalHuman(double seconds);
  // The age of a "yyyy-MM-dd HH:mm:ss" local time: "刚刚", "5分钟前", "2小时前", "3天前". A future
  // time and a text that is no such time both read as "刚刚".
  static std::string intervalSinceNow(const std::string& timeText);

  // A uniformly random number from `from` to `to`, both included; the lower bound when the range
  // is empty.
  static int32_t randomNumber(int32_t from, int32_t to);

  static bool wifiReachable();
  static bool internetReachable();
  // One decimal integer with an optional sign, white space around it allowed.
  static bool isPureInt(const std::string& text);

  // An empty, clear footer, so that a table shows no separator lines under its last row.
  static void setExtraCellLineHidden(const std::shared_ptr<UITableView>& tableView);
  // A layer of that frame filled with the colour: a line or border strip.
  static std::shared_ptr<CALayer> layerBorder(const CGRect& frame, const UIColor& color);
  // A bar button of the app: the title in the system font of size 16, white, and white at opacity
  // 0.2 while highlighted.
  static std::shared_ptr<UIButton> navButton(const std::string& title);
  // The part of the image's bitmap inside the rectangle (bitmap coordinates); nothing for nil.
  static std::shared_ptr<UIImage> clipImage(const std::shared_ptr<UIImage>& image, const CGRect& rect);
  // The image scaled down so that its shorter side is maxSize (a square one when it is larger than
  // maxSize), redrawn at scale 1; unchanged when already small enough; nothing for nil.
  static std::shared_ptr<UIImage> imageCompress(const std::shared_ptr<UIImage>& image, float maxSize);
  static std::shared_ptr<UIImage> createImageFromColor(const UIColor& color, CGSize size);
};
