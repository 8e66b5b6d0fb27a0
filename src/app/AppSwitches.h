#pragma once

// The app-wide switches the tab shell reads from the application delegate. The delegate that
// runs the app implements it; a delegate that does not counts as all switches off.
class AppSwitches {
 public:
  virtual ~AppSwitches() = default;
  // Review mode: the local library tab is left out.
  virtual bool inReview() const = 0;
  // The player screen is on screen: the shell does not rotate.
  virtual bool inPlayer() const = 0;
};
