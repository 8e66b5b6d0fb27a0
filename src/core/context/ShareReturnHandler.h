#pragma once

#include "platform/kits/WeChatClient.h"
#include "platform/kits/WeiboClient.h"

// Receives what the WeChat and Weibo apps hand back when they return to this app; the share
// manager of the title detail screen is one.
class ShareReturnHandler : public WeChatDelegate, public WeiboDelegate {};
