/*
 * Each responder blocks on the shared hold's condition until release() sets the flag, or
 * kHangGuard passes, and then returns its own copy of the reply.
 */
#include "support/HeldReply.h"

#include "support/HangGuard.h"

void HeldReply::serve(StubHttpServer& server, const std::string& path, StubHttpServer::Reply reply) {
  // The lambda copies the shared_ptr, so the hold outlives this HeldReply while a server thread is
  // still waiting on it.
  server.setResponder(path, [hold = hold_, reply = std::move(reply)](const StubHttpServer::RecordedRequest&) {
    std::unique_lock lock(hold->mutex);
    hold->changed.wait_for(lock, kHangGuard, [&hold] { return hold->released; });
    return reply;
  });
}

void HeldReply::release() {
  std::lock_guard lock(hold_->mutex);
  hold_->released = true;
  hold_->changed.notify_all();
}
