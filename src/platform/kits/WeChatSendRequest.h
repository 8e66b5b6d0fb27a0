#pragma once

#include <memory>
#include <optional>
#include <string>

class UIImage;

// A message for the WeChat app: plain text (bText), or a media message that carries a web page.
struct WeChatSendRequest {
  enum Scene : int { Session = 0, Timeline = 1 };

  struct MediaMessage {
    std::string title;
    std::optional<std::string> description;
    std::shared_ptr<UIImage> thumbImage;  // null: no thumbnail
    std::string webpageUrl;
  };

  bool bText = false;
  std::string text;
  MediaMessage message;
  int scene = Session;
};
