/*
 * Puts the process-wide singletons back in a fixed order. The application and the alert stack go
 * first, then the layer resets (every Service reset before any Core one), then foundation, UI,
 * kit, media and network state. The layer resets live in a function-local static, so an add from
 * another file's static initialiser finds the vector already built.
 */
#include "support/ProcessReset.h"

#include <utility>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kits/AdKits.h"
#include "platform/kits/SplashCacheKit.h"
#include "platform/kits/UsageAnalytics.h"
#include "platform/kits/WeChatClient.h"
#include "platform/kits/WeiboClient.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/MediaEngine.h"
#include "platform/net/BandwidthMeter.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/JpegEncoder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/web/WebEngine.h"

namespace {

std::vector<std::pair<ProcessReset::Layer, void (*)()>>& layerResets() {
  static std::vector<std::pair<ProcessReset::Layer, void (*)()>> resets;
  return resets;
}

}  // namespace

// Appends without checking for duplicates; a reset added twice runs twice on each resetAll.
void ProcessReset::addLayerReset(Layer layer, void (*reset)()) { layerResets().emplace_back(layer, reset); }

void ProcessReset::resetAll() {
  // First what owns screens and views: as they go they stop observing, cancel image loads and
  // leave their alerts, which must reach the centre and caches they used, not fresh ones.
  UIApplication::sharedApplication().reset();
  AlertStack::shared().reset();
  // Two passes over one list run every Service reset before any Core reset, whatever order they
  // were added in; within a layer they run in the order added.
  for (const auto layer : {Layer::Service, Layer::Core}) {
    for (const auto& [added, reset] : layerResets()) {
      if (added == layer) reset();
    }
  }

  NSNotificationCenter::defaultCenter().reset();
  NSUserDefaults::resetStandardUserDefaults();
  NSBundle::setMainBundle(nullptr);

  UIScreen::mainScreen().reset();
  UIDevice::currentDevice().reset();
  ImageCache::shared().reset();
  UIImage::resetNamedImages();
  JpegEncoder::setCurrent(nullptr);
  UINavigationBar::resetAppearance();
  UIBarButtonItem::resetAppearance();
  UIStoryboard::resetRegistry();

  UsageAnalytics::shared().reset();
  AdKits::shared().reset();
  SplashCacheKit::shared().reset();
  WeChatClient::shared().reset();
  WeiboClient::shared().reset();

  MediaEngine::setCurrent(nullptr);
  AVAudioSession::sharedInstance().reset();

  NetworkState::clear();
  BandwidthMeter::shared().reset();
  // An empty default user agent is what the tests read as the start state.
  HttpRequest::setDefaultUserAgentString({});
  WebEngine::install(nullptr);
}
