#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "download/MediaPlaylist.h"
#include "platform/foundation/NSError.h"

class HttpRequest;

// How a downloader's work on its video ended, at its start step or when its requests were done:
// the add's answer, the downloading delegate and the log all hear this one value.
//
// Finished: the video is whole. Incomplete: every request ended and some rows stay pending
// (segments the server did not give). Refused: a playlist whose copy would not play as the original
// does. Failed: the network or the disk let the work down, with the reason.
class DownloadOutcome {
 public:
  enum class Kind { Finished, Incomplete, Refused, Failed };
  enum class Cause { Network, Disk };

  // Code 2 of the add's errors, by whom it blames: the link, the format, the device.
  static constexpr int64_t kErrorCode = 2;
  static constexpr const char* kDeadLinkText = "缓存失败，该资源可能已失效！";
  static constexpr const char* kUnsupportedText = "该资源格式暂不支持缓存";
  static constexpr const char* kDiskText = "缓存失败，本地存储空间不足或无法写入！";

  static DownloadOutcome finished();
  static DownloadOutcome incomplete(size_t pendingRows);
  static DownloadOutcome refused(MediaPlaylist::Refusal refusal);
  static DownloadOutcome failed(Cause cause, std::string reason);
  // The disk failed at `step`: the reason is the step with the system's words for the last error.
  static DownloadOutcome failedOnDisk(const std::string& step);
  // Why a request failed: the disk when the client could not write what arrived, else the network
  // with the client's words or the reply's status.
  static DownloadOutcome failedRequest(const HttpRequest& request);

  Kind kind() const { return kind_; }
  size_t pendingRows() const { return pendingRows_; }
  MediaPlaylist::Refusal refusal() const { return refusal_; }
  Cause cause() const { return cause_; }
  const std::string& reason() const { return reason_; }

  // One line for the log.
  std::string description() const;
  // What a delegate is given: nothing for a finish, else code 2 with the text a person reads.
  std::optional<NSError> error() const;

  bool operator==(const DownloadOutcome&) const = default;

 private:
  explicit DownloadOutcome(Kind kind) : kind_(kind) {}

  Kind kind_;
  size_t pendingRows_ = 0;
  MediaPlaylist::Refusal refusal_ = MediaPlaylist::Refusal::None;
  Cause cause_ = Cause::Network;
  std::string reason_;
};
