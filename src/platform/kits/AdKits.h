#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AdKitAd;

// What the four ad networks' kits share: where their ads come from and what they were asked.
// In the app every load asks the ad server (see AdServerRequest) and ends in a fill or a no-fill;
// without a server every load ends in a no-fill on the next turn. Tests install a script that
// answers each load instead, inside load() or later. Main thread only.
class AdKits {
 public:
  using Script = std::function<void(AdKitAd& ad)>;

  static AdKits& shared();

  // "http://host:port" of the ad server; empty for none.
  void setServerAddress(std::string address) { serverAddress_ = std::move(address); }
  const std::string& serverAddress() const { return serverAddress_; }
  void setScript(Script script) { script_ = std::move(script); }

  // The InMobi client's start with an account id, which every InMobi load needs first.
  void startInMobi(const std::string& accountId);
  // A tracker address pinged on an impression or a click (asked of the server when there is one).
  void pingTracker(const std::string& url);
  // A landing page the kit opens after a click.
  void openLanding(const std::string& url);

  // Test API.
  std::vector<std::shared_ptr<AdKitAd>> ads() const;  // made and still alive, oldest first
  const std::vector<std::string>& inMobiStarts() const { return inMobiStarts_; }
  const std::vector<std::string>& pingedTrackers() const { return pinged_; }
  void reset();

 private:
  friend class AdKitAd;
  AdKits() = default;
  void remember(const std::shared_ptr<AdKitAd>& ad);
  void serve(AdKitAd& ad);

  std::string serverAddress_;
  Script script_;
  std::vector<std::weak_ptr<AdKitAd>> ads_;
  std::vector<std::string> inMobiStarts_;
  std::vector<std::string> pinged_;
};
