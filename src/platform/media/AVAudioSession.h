#pragma once

#include <mutex>
#include <string>

inline constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
// Posted on a later pass of the main loop after the system volume was set.
inline constexpr const char* AVSystemController_SystemVolumeDidChangeNotification =
    "AVSystemController_SystemVolumeDidChangeNotification";

// The process's audio session: its category, recorded, and the system output volume (0..1), the
// gain the media engine plays its sound at. Thread-safe.
class AVAudioSession {
 public:
  static AVAudioSession& sharedInstance();
  // For tests: no category, full volume.
  void reset();

  void setCategory(std::string category);
  std::string category() const;
  float outputVolume() const;

 private:
  friend class MPMusicPlayerController;
  // Clamped to 0..1; true when the volume changed.
  bool setOutputVolume(float volume);

  mutable std::mutex mutex_;
  std::string category_;
  float outputVolume_ = 1;
};
