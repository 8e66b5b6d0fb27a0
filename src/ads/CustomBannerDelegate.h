#pragma once

class CustomBanner;

// The ad handle hears here that its native banner was tapped, after the tap was handled.
class CustomBannerDelegate {
 public:
  virtual ~CustomBannerDelegate() = default;
  virtual void customBannerDidClick(CustomBanner& /*banner*/) {}
};
