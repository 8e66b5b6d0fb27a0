#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/engine/FfmpegStream.h"
#include "platform/media/engine/SoundChunk.h"
#include "platform/media/engine/StreamAccess.h"
#include "platform/media/engine/StreamLocator.h"

// The sound of a stream whose master playlist holds it apart from the pictures (an HLS audio
// rendition): a second input, read beside the pictures' one packet at a time, whose times are
// placed on the pictures' clock, so that the sound the pictures follow is in step with them. The
// renditions of a master share one clock, as their segments are cut from one recording.
//
// A rendition that cannot be read (refused, missing, no sound in it, a segment failing) leaves
// the pictures playing: its sound ends there for good, and the reason is logged once. Belongs to the
// reader's worker thread; `interrupted` ends its blocking reads as it ends the pictures'.
class SoundRendition {
 public:
  // Located and opened at its start, on the clock of `pictures`; null (the reason logged) when that
  // cannot be. The locator outlives it.
  static std::unique_ptr<SoundRendition> open(const std::string& address, const StreamLocator& locator,
                                              const StreamAccess& access, std::function<bool()> interrupted,
                                              const FfmpegStream& pictures);

  // Read to its end, or broken off.
  bool hasEnded() const { return ended_ || broken_; }
  // Reads on by one packet, decoding its sound.
  void readOne();
  // The sound decoded since the last call, oldest first.
  std::vector<SoundChunk> takeSound() { return stream_->takeSound(); }
  // Reading goes on from the second, on the clock `pictures` keep now (a playlist still being
  // written is opened again at the second, and its times count from there).
  void seek(double seconds, const FfmpegStream& pictures);

 private:
  SoundRendition(const StreamLocator& locator, StreamLocator::Located located, StreamAccess access,
                 std::function<bool()> interrupted);
  // The rendition's input opened to reach the second; null with the reason when it cannot be.
  std::unique_ptr<FfmpegStream> openAt(double seconds, const FfmpegStream& pictures, std::string& error) const;
  bool isGrowing() const { return located_.playlist && !located_.playlist->isEnded(); }
  void fail(const std::string& reason);

  const StreamLocator& locator_;
  StreamLocator::Located located_;
  const StreamAccess access_;
  const std::function<bool()> interrupted_;
  std::unique_ptr<FfmpegStream> stream_;
  bool ended_ = false;
  bool broken_ = false;
};
