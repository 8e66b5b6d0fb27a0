/*
 * Holds the process's audio session behind one mutex. The category and output volume are read and
 * written under it, and only the friend music player can set the volume.
 */
#include "platform/media/AVAudioSession.h"

#include <algorithm>
#include <cmath>

AVAudioSession& AVAudioSession::sharedInstance() {
  static AVAudioSession session;
  return session;
}

void AVAudioSession::reset() {
  std::lock_guard lock(mutex_);
  category_.clear();
  outputVolume_ = 1;
}

void AVAudioSession::setCategory(std::string category) {
  std::lock_guard lock(mutex_);
  category_ = std::move(category);
}

std::string AVAudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

float AVAudioSession::outputVolume() const {
  std::lock_guard lock(mutex_);
  return outputVolume_;
}

bool AVAudioSession::setOutputVolume(float volume) {
  // NaN becomes 0 and other values are clamped to 0..1. For example, 1.5 stores 1.0, and a second
  // call with 1.0 returns false because nothing changed.
  const float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  std::lock_guard lock(mutex_);
  if (clamped == outputVolume_) return false;
  outputVolume_ = clamped;
  return true;
}
