/*
 * Runs asynchronous HTTP transfers on one libcurl multi handle driven by a detached thread. Other
 * threads hand adds and cancels over through a mutex-guarded inbox. Each pass of run() takes the
 * inbox, drives libcurl, forces quick acknowledgements, ends finished transfers and batches their
 * events for the main loop. inFlight_ counts a transfer from add() until it is cancelled or its
 * report is posted.
 */
#include "platform/net/HttpEngine.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransfer.h"

void HttpEngine::initializeLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpEngine& HttpEngine::shared() {
  static HttpEngine* engine = new HttpEngine();
  return *engine;
}

HttpEngine::HttpEngine() {
  initializeLibrary();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
  threadId_ = thread_.get_id();
  thread_.detach();
}

void HttpEngine::add(std::shared_ptr<HttpTransfer> transfer) {
  // Counted before queueing, so transfersInFlight() is never 0 while the transfer waits in the
  // inbox.
  ++inFlight_;
  {
    MutexLock lock(mutex_);
    pendingAdds_.push_back(std::move(transfer));
  }
  // A queue starting its next request as one ends does so on the network thread, which takes the
  // inbox again before it waits: no wake-up needed.
  if (std::this_thread::get_id() != threadId_) curl_multi_wakeup(multi_);
}

void HttpEngine::cancel(uint64_t requestId) {
  {
    MutexLock lock(mutex_);
    pendingCancels_.push_back(requestId);
  }
  curl_multi_wakeup(multi_);
}

void HttpEngine::run() {
  networkThread_.assertCurrent();
  for (;;) {
    takeInbox();
    int running = 0;
    curl_multi_perform(multi_, &running);
    acknowledgeReads();
    const auto wait = postDelivered(collectFinished());
    // The poll is skipped when adds or cancels arrived during the pass; otherwise it sleeps until
    // socket activity, a wake-up, or the wait that postDelivered chose.
    if (!hasInbox()) curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
}

int HttpEngine::connectionOpened(void* engine, curl_socket_t socket, curlsocktype) {
  // libcurl calls the socket hooks from curl_multi_perform, on the network thread.
  auto* self = static_cast<HttpEngine*>(engine);
  self->networkThread_.assertCurrent();
  self->connections_.insert(socket);
  return CURL_SOCKOPT_OK;
}

int HttpEngine::connectionClosed(void* engine, curl_socket_t socket) {
  auto* self = static_cast<HttpEngine*>(engine);
  self->networkThread_.assertCurrent();
  self->connections_.erase(socket);
  // The close hook replaces libcurl's own close, so the socket must be closed here.
  return ::close(socket);
}

void HttpEngine::acknowledgeReads() {
  const int on = 1;
  // Set again on every pass, since under Linux TCP_QUICKACK does not stay on.
  for (const curl_socket_t socket : connections_) ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

bool HttpEngine::hasInbox() {
  MutexLock lock(mutex_);
  return !pendingAdds_.empty() || !pendingCancels_.empty();
}

void HttpEngine::takeInbox() {
  std::vector<std::shared_ptr<HttpTransfer>> adds;
  std::vector<uint64_t> cancels;
  {
    MutexLock lock(mutex_);
    adds.swap(pendingAdds_);
    cancels.swap(pendingCancels_);
  }
  // Adds go first, so a request added and cancelled before the same pass is found and removed.
  for (auto& transfer : adds) {
    curl_easy_setopt(transfer->handle(), CURLOPT_SOCKOPTFUNCTION, &HttpEngine::connectionOpened);
    curl_easy_setopt(transfer->handle(), CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(transfer->handle(), CURLOPT_CLOSESOCKETFUNCTION, &HttpEngine::connectionClosed);
    curl_easy_setopt(transfer->handle(), CURLOPT_CLOSESOCKETDATA, this);
    curl_multi_add_handle(multi_, transfer->handle());
    running_.emplace(transfer->handle(), std::move(transfer));
  }
  for (const uint64_t requestId : cancels) {
    for (auto it = running_.begin(); it != running_.end(); ++it) {
      if (it->second->request()->identity() != requestId) continue;
      curl_multi_remove_handle(multi_, it->first);
      running_.erase(it);
      // A cancelled transfer reports nothing, so it leaves the count at once.
      --inFlight_;
      break;
    }
  }
}

size_t HttpEngine::collectFinished() {
  size_t ended = 0;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = running_.find(message->easy_handle);
    // Messages for handles not in running_ are skipped.
    if (found == running_.end()) continue;
    auto transfer = std::move(found->second);
    running_.erase(found);
    curl_multi_remove_handle(multi_, transfer->handle());
    transfer->finish(message->data.result);
    ++ended;
  }
  return ended;
}

void HttpEngine::deliver(std::function<void()> event) {
  // Events raised off the network thread, as by a request that fails to prepare there, go straight
  // to the main loop unbatched.
  if (std::this_thread::get_id() != threadId_) {
    RunLoop::main().post(std::move(event));
    return;
  }
  networkThread_.assertCurrent();
  delivered_.push_back(std::move(event));
}

std::chrono::milliseconds HttpEngine::postDelivered(size_t ended) {
  constexpr std::chrono::milliseconds kIdleWait{1000};
  if (delivered_.empty()) {
    // With no event held, the transfers that ended leave the count at once.
    inFlight_ -= ended;
    return kIdleWait;
  }
  const auto now = std::chrono::steady_clock::now();
  // A default time point means nothing is held; the first held event starts the report delay.
  if (firstHeld_ == std::chrono::steady_clock::time_point()) firstHeld_ = now;
  endsHeld_ += ended;
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(now - firstHeld_);
  // A queue starts its next request as one ends: in the inbox, not yet running.
  const bool busy = !running_.empty() || hasInbox();
  // With other transfers busy, 2 ends held and the first held for 5 ms, it waits the remaining 15
  // ms; 4 ends, 20 ms, or nothing busy posts now.
  if (busy && endsHeld_ < kEndsPerReport && held < kReportDelay) return kReportDelay - held;
  // One posted closure runs every held event in the order delivered.
  RunLoop::main().post([events = std::exchange(delivered_, {})] {
    for (const auto& event : events) event();
  });
  // Only now are the ended transfers' reports on their way.
  inFlight_ -= std::exchange(endsHeld_, 0);
  firstHeld_ = {};
  return kIdleWait;
}
