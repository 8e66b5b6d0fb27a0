#pragma once

// The application music player, of which the app uses only the volume: setting it sets the system
// output volume (AVAudioSession) and posts the volume notification on a later pass of the main
// loop, as the system did. Main thread only.
class MPMusicPlayerController {
 public:
  static MPMusicPlayerController& applicationMusicPlayer();

  float volume() const;
  void setVolume(float volume);
};
