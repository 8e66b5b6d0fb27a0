/*
 * Tests the system volume path. Setting the volume through the application music player clamps it
 * to the range 0 to 1 and posts the volume change notification on a later run loop pass rather
 * than during the call. Setting a value equal to the current one posts nothing, and the audio
 * session reports the output volume and records its category.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/MPMusicPlayerController.h"
#include "support/ProcessReset.h"
#include "support/VirtualTime.h"

namespace {

struct VolumeListener {
  std::vector<float> heard;
};

TEST(SystemVolumeTest, SettingTheVolumeClampsItAndPostsTheChangeOnALaterPass) {
  ProcessReset reset;
  VirtualTime time;
  auto listener = std::make_shared<VolumeListener>();
  // The observer reads outputVolume when the notice is delivered, so the list shows what the
  // session holds at that moment.
  NSNotificationCenter::defaultCenter().addObserver(listener, AVSystemController_SystemVolumeDidChangeNotification,
                                                    nullptr, [](VolumeListener& self, const NSNotification&) {
                                                      self.heard.push_back(AVAudioSession::sharedInstance().outputVolume());
                                                    });
  auto& music = MPMusicPlayerController::applicationMusicPlayer();
  music.setVolume(0.5f);
  EXPECT_TRUE(listener->heard.empty());
  time.loop().runUntilIdle();
  EXPECT_EQ(listener->heard, std::vector<float>{0.5f});

  // The first call changes nothing; 1.7 is clamped to 1.0 and, later, -0.2 to 0.0.
  music.setVolume(0.5f);  // no change, no notification
  music.setVolume(1.7f);
  time.loop().runUntilIdle();
  music.setVolume(-0.2f);
  time.loop().runUntilIdle();
  EXPECT_EQ(listener->heard, (std::vector<float>{0.5f, 1.0f, 0.0f}));
}

TEST(SystemVolumeTest, TheSessionRecordsItsCategory) {
  ProcessReset reset;
  AVAudioSession::sharedInstance().setCategory(AVAudioSessionCategoryPlayback);
  EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSessionCategoryPlayback);
}

}  // namespace
