#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/NSError.h"

namespace httplib {
class Server;
}

// The embedded HTTP file server: serves the files under its document root on 127.0.0.1 only, from
// its own threads. Every path that would leave the root (dot segments, absolute forms, symbolic
// links pointing out) is refused. Range is answered by FileReply (one range, a few as
// multipart/byteranges, 416, a malformed header ignored). A file replaced by a rename while it is
// being read is served whole, as it was when the request opened it. A connection silent for a
// second between requests, or for two inside one, is closed; until then it holds up no other.
// A reader that stops taking the body (a paused player) keeps its connection, and a worker, for
// the write time-out; one that goes away frees both as its socket closes.
class LoopbackFileServer {
 public:
  // Minutes: a player drains a file at playback speed and may pause, and still gets the rest.
  static constexpr std::chrono::seconds kDefaultWriteTimeout{300};

  LoopbackFileServer();
  ~LoopbackFileServer();
  LoopbackFileServer(const LoopbackFileServer&) = delete;
  LoopbackFileServer& operator=(const LoopbackFileServer&) = delete;

  // The service type is kept for callers that set it; nothing is advertised.
  void setType(std::string type) { type_ = std::move(type); }
  // 0 picks a free port (tests); listeningPort() then tells which.
  void setPort(int port) { port_ = port; }
  void setDocumentRoot(std::filesystem::path root) { documentRoot_ = std::move(root); }
  // How long one write of a reply may wait for the reader to take bytes; before start().
  void setWriteTimeout(std::chrono::milliseconds timeout) { writeTimeout_ = timeout; }

  // Starts listening; false with the error when the port cannot be bound.
  bool start(std::optional<NSError>* error = nullptr);
  void stop();
  bool isRunning() const { return running_; }
  int listeningPort() const { return listeningPort_; }

 private:
  std::string type_;
  int port_ = 0;
  int listeningPort_ = 0;
  std::filesystem::path documentRoot_;
  std::chrono::milliseconds writeTimeout_ = kDefaultWriteTimeout;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  bool running_ = false;
};
