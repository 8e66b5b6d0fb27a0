/*
 * Behaves as a sound card. write() fills a buffer of kBufferSeconds and waits while it is full,
 * and play() lets the clock move frames from the buffer's front into the file through hear(), so
 * only heard frames are written. Each public call takes mutex_, and write() sleeps with it
 * released. The header is written at creation with zero sizes, then again with framesHeard_ after
 * every flush and drain, and on close.
 */
#include "platform/media/engine/WavSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/foundation/NSLog.h"

#include "platform/media/engine/SoundChunk.h"

namespace {

// 0.1 s at 48 kHz: 4800 frames of 4 bytes each.
constexpr size_t kBufferFrames = static_cast<size_t>(WavSink::kBufferSeconds * SoundChunk::kRate);
constexpr int kFrameBytes = SoundChunk::kChannels * 2;

// Lowest byte first, as WAV wants.
void putLittle(unsigned char* at, uint32_t value, int bytes) {
  for (int index = 0; index < bytes; ++index) at[index] = static_cast<unsigned char>(value >> (8 * index));
}

}  // namespace

std::shared_ptr<WavSink> WavSink::create(const std::string& path) {
  // Not blocking: a FIFO without a reader would hold the opening thread for ever.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (descriptor < 0) return nullptr;
  // Only a file can take a WAV whose header is written again at its start.
  struct stat status {};
  // Truncated to empty, so nothing from before stays after the header.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || ::ftruncate(descriptor, 0) != 0) {
    ::close(descriptor);
    return nullptr;
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  // The descriptor blocks again by now; once fdopen() succeeds, the FILE owns it and fclose() in
  // the destructor closes it.
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (!file) {
    ::close(descriptor);
    return nullptr;
  }
  std::shared_ptr<WavSink> sink(new WavSink(file, path));
  std::lock_guard lock(sink->mutex_);
  sink->writeHeader();
  return sink;
}

WavSink::WavSink(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

WavSink::~WavSink() {
  std::lock_guard lock(mutex_);
  // What is due by now reaches the file; the rest of the buffer is dropped.
  play();
  writeHeader();
  std::fclose(file_);
}

void WavSink::write(const int16_t* samples, size_t frames) {
  while (frames > 0) {
    size_t wait = 0;
    {
      std::lock_guard lock(mutex_);
      play();
      const size_t buffered = buffer_.size() / SoundChunk::kChannels;
      const size_t room = kBufferFrames > buffered ? kBufferFrames - buffered : 0;
      const size_t taken = std::min(room, frames);
      // Playing starts with the first frame in an empty buffer.
      if (buffered == 0 && taken > 0) playedUntil_ = Clock::now();
      buffer_.insert(buffer_.end(), samples, samples + taken * SoundChunk::kChannels);
      samples += taken * SoundChunk::kChannels;
      frames -= taken;
      // Example: with the buffer full and 480 frames to give, none are taken and the thread sleeps
      // 10 ms, then play() frees room; a sleep is never longer than 1200 frames, 25 ms.
      wait = std::min(frames, kBufferFrames / 4);
    }
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(static_cast<double>(wait) / SoundChunk::kRate));
  }
}

double WavSink::latency() {
  std::lock_guard lock(mutex_);
  play();
  return static_cast<double>(buffer_.size() / SoundChunk::kChannels) / SoundChunk::kRate;
}

void WavSink::flush() {
  std::lock_guard lock(mutex_);
  play();
  buffer_.clear();
  writeHeader();
}

void WavSink::drain() {
  std::lock_guard lock(mutex_);
  // Nothing else writes meanwhile, so the wait ends exactly as the buffer is heard to its end.
  hear(buffer_.size() / SoundChunk::kChannels);
  // The whole buffer went to the file at once, due or not, and the header now counts it.
  writeHeader();
}

int64_t WavSink::framesHeard() {
  std::lock_guard lock(mutex_);
  play();
  return framesHeard_;
}

void WavSink::play() {
  const size_t buffered = buffer_.size() / SoundChunk::kChannels;
  if (buffered == 0) return;
  const double elapsed = std::chrono::duration<double>(Clock::now() - playedUntil_).count();
  // Frames due are rounded down, and playedUntil_ moves by just the frames heard, so the rest
  // carries over. Example: 10.5 ms elapsed with 300 frames buffered: 504 are due, 300 are heard,
  // and playedUntil_ moves 6.25 ms.
  const auto due = static_cast<size_t>(std::max(0.0, elapsed) * SoundChunk::kRate);
  const size_t heard = std::min(due, buffered);
  playedUntil_ += std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(heard) / SoundChunk::kRate));
  hear(heard);
}

void WavSink::hear(size_t frames) {
  if (frames == 0) return;
  const size_t count = frames * SoundChunk::kChannels;
  std::vector<unsigned char> bytes(count * 2);
  // Each sample as its 16 bits, low byte first.
  for (size_t index = 0; index < count; ++index) putLittle(&bytes[index * 2], static_cast<uint16_t>(buffer_[index]), 2);
  checkWritten(std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size());
  // Removed and counted as heard even when fwrite() fails.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(count));
  framesHeard_ += static_cast<int64_t>(frames);
}

void WavSink::writeHeader() {
  const auto dataBytes = static_cast<uint32_t>(framesHeard_ * kFrameBytes);
  unsigned char header[44] = {};
  std::memcpy(header, "RIFF", 4);
  // 36 is the header's size after the RIFF size field.
  putLittle(header + 4, 36 + dataBytes, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  putLittle(header + 16, 16, 4);
  putLittle(header + 20, 1, 2);  // PCM
  putLittle(header + 22, SoundChunk::kChannels, 2);
  putLittle(header + 24, SoundChunk::kRate, 4);
  // 48000 × 4 = 192000 bytes a second.
  putLittle(header + 28, SoundChunk::kRate * kFrameBytes, 4);
  putLittle(header + 32, kFrameBytes, 2);
  putLittle(header + 34, 16, 2);
  std::memcpy(header + 36, "data", 4);
  putLittle(header + 40, dataBytes, 4);
  const bool written = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, file_) == sizeof header;
  // Back to the end, so hear() appends after the data.
  std::fseek(file_, 0, SEEK_END);
  checkWritten(std::fflush(file_) == 0 && written);
}

void WavSink::checkWritten(bool written) {
  if (written || writeFailed_) return;
  // Once: a full disk fails every later write as well.
  writeFailed_ = true;
  NSLog("sound: cannot write %@: %@", path_, std::strerror(errno));
}
