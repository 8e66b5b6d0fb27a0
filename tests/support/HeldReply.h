#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "demo/StubHttpServer.h"

// A reply the backend holds back until the test releases it: a slow server without timing one, so
// what a test checks "while the reply is on its way" holds however slow the machine is. The hold
// is shared with the server's threads, which may answer after the test has returned; it is
// released when the HeldReply goes, and after kHangGuard in any case.
class HeldReply {
 public:
  HeldReply() = default;
  ~HeldReply() { release(); }
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;

  // Answers the path with the reply once released.
  void serve(StubHttpServer& server, const std::string& path, StubHttpServer::Reply reply);
  void release();

 private:
  struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
  };

  std::shared_ptr<Hold> hold_ = std::make_shared<Hold>();
};
