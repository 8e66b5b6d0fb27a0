/*
 * Builds each kind of outcome through its named constructor, filling only the fields that kind
 * uses. It also turns an outcome into a log line or into the error a delegate is given.
 * failedOnDisk and failedRequest choose the cause from errno or from the HTTP client's error.
 */
#include "download/DownloadOutcome.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/net/HttpRequest.h"

DownloadOutcome DownloadOutcome::finished() { return DownloadOutcome(Kind::Finished); }

DownloadOutcome DownloadOutcome::incomplete(size_t pendingRows) {
  DownloadOutcome outcome(Kind::Incomplete);
  outcome.pendingRows_ = pendingRows;
  return outcome;
}

DownloadOutcome DownloadOutcome::refused(MediaPlaylist::Refusal refusal) {
  DownloadOutcome outcome(Kind::Refused);
  outcome.refusal_ = refusal;
  return outcome;
}

DownloadOutcome DownloadOutcome::failed(Cause cause, std::string reason) {
  DownloadOutcome outcome(Kind::Failed);
  outcome.cause_ = cause;
  outcome.reason_ = std::move(reason);
  return outcome;
}

DownloadOutcome DownloadOutcome::failedOnDisk(const std::string& step) {
  // Reads errno when called, so it must come straight after the failing system call, before
  // anything else can change errno.
  return failed(Cause::Disk, step + ": " + std::strerror(errno));
}

DownloadOutcome DownloadOutcome::failedRequest(const HttpRequest& request) {
  const auto& error = request.error();
  // A file error in the client's own domain means what arrived could not be written, so it counts
  // as a disk failure, not a network one.
  if (error && error->domain() == HttpRequest::kErrorDomain && error->code() == HttpRequest::FileError) {
    return failed(Cause::Disk, error->localizedDescription());
  }
  if (error) return failed(Cause::Network, error->localizedDescription());
  // With no error object, the request ended on an unwanted status and the reason is, for example,
  // "status 404".
  return failed(Cause::Network, "status " + std::to_string(request.responseStatusCode()));
}

std::string DownloadOutcome::description() const {
  switch (kind_) {
    case Kind::Finished:
      return "finished";
    case Kind::Incomplete:
      return "incomplete, " + std::to_string(pendingRows_) + " rows pending";
    case Kind::Refused:
      return std::string("refused: ") + MediaPlaylist::name(refusal_);
    case Kind::Failed:
      return std::string(cause_ == Cause::Disk ? "failed on the disk: " : "failed on the network: ") + reason_;
  }
  // Reached only when kind_ holds a value outside the enum.
  return {};
}

std::optional<NSError> DownloadOutcome::error() const {
  switch (kind_) {
    case Kind::Finished:
      return std::nullopt;
    case Kind::Refused:
      return NSError(kAppErrorDomain, kErrorCode, kUnsupportedText);
    case Kind::Failed:
      if (cause_ == Cause::Disk) return NSError(kAppErrorDomain, kErrorCode, kDiskText);
      break;
    case Kind::Incomplete:
      break;
  }
  // Incomplete outcomes and network failures share the dead-link text. Refusals and disk failures
  // have their own texts, and every error uses code 2.
  return NSError(kAppErrorDomain, kErrorCode, kDeadLinkText);
}
