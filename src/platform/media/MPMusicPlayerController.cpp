/*
 * Exposes the shared music player's volume through the system audio session, and announces changes
 * asynchronously.
 */
#include "platform/media/MPMusicPlayerController.h"

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVAudioSession.h"

MPMusicPlayerController& MPMusicPlayerController::applicationMusicPlayer() {
  // A function-local static is built on first use, and the same instance is returned after that.
  static MPMusicPlayerController player;
  return player;
}

float MPMusicPlayerController::volume() const { return AVAudioSession::sharedInstance().outputVolume(); }

void MPMusicPlayerController::setVolume(float volume) {
  MainThread::assertCurrent();
  // If the session refuses the volume, no notification is posted.
  if (!AVAudioSession::sharedInstance().setOutputVolume(volume)) return;
  // Posting defers the notification, so observers never run inside setVolume.
  RunLoop::main().post([] {
    NSNotificationCenter::defaultCenter().postNotificationName(AVSystemController_SystemVolumeDidChangeNotification);
  });
}
