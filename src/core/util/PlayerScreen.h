#pragma once

// What the application delegate asks of the open player screen.
class PlayerScreen {
 public:
  virtual ~PlayerScreen() = default;
  // Closes the player, as its own close button does.
  virtual void event_touch_close() = 0;
  // The app came back to the foreground while the player was on screen.
  virtual void playerDidBecomeActive() = 0;
};
