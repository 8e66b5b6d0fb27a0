#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// A real HTTP server on a loopback address that answers each path from a reply set for it (plain
// texts, files) or a responder, honours "Range: bytes=N-", and records the requests it gets. It
// refuses any address that is not loopback. It needs nothing of the app, so the platform's tests
// serve with it; BackendServer adds the backend's enciphered envelopes.
class StubHttpServer {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  struct RecordedRequest {
    std::string method;
    std::string path;
    std::string target;                          // path and query as sent
    Fields query;                                // decoded, in order
    Fields form;                                 // decoded form fields of a POST, in order
    std::map<std::string, std::string> headers;  // names lowercased
    std::string body;

    std::optional<std::string> queryValue(const std::string& key) const;
    std::optional<std::string> header(const std::string& name) const;
  };

  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Seconds to wait before answering.
    double delaySeconds = 0;
    // Sends the body in this many bytes at a time, waiting pauseSeconds between pieces.
    size_t chunkBytes = 0;
    double pauseSeconds = 0;
    // Announces this Content-Length instead of the body's size; a larger one cuts the body short.
    std::optional<size_t> contentLength;
    // Sends the body in chunked encoding, with no Content-Length (contentLength is then ignored).
    bool chunked = false;
    // Closes the connection after this many body bytes.
    std::optional<size_t> dropAfterBytes;
    // Serves "Range: bytes=N-" with 206 and the rest of the body (off: always the whole body, 200).
    bool honourRange = true;
  };

  using RequestObserver = std::function<void(const RecordedRequest&)>;
  // Answers a request of its path from what it asked (called on a server thread).
  using Responder = std::function<Reply(const RecordedRequest&)>;

  // Binds address:port at once (port 0 picks a free one); connections wait until start(). Throws
  // std::invalid_argument for an address that is not loopback and std::runtime_error when the
  // port cannot be bound.
  explicit StubHttpServer(const std::string& address = "127.0.0.1", int port = 0);
  ~StubHttpServer();
  StubHttpServer(const StubHttpServer&) = delete;
  StubHttpServer& operator=(const StubHttpServer&) = delete;

  // Answers requests from now on, on the server's own threads; a second call does nothing.
  void start();

  int port() const { return port_; }
  // "<address>:<port>", for the app's host settings.
  std::string host() const;
  std::string url(const std::string& path) const;

  // The reply for a path (without its query). Unknown paths answer 404.
  void setReply(const std::string& path, Reply reply);
  // The path is answered by the responder from now on, ahead of any reply set for it.
  void setResponder(const std::string& path, Responder responder);
  // Plain text or JSON, as sent.
  void setText(const std::string& path, std::string text, int status = 200);
  void clearReplies();

  // Called on a server thread as each request arrives, before it is answered.
  void setRequestObserver(RequestObserver observer);
  // A server that runs for long keeps no history; the observer still sees every request.
  void setKeepsRequests(bool keeps);

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requestsFor(const std::string& path) const;
  // Waits (bounded by real time) until at least count requests have arrived.
  bool waitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  RecordedRequest record(const httplib::Request& request);

  std::string address_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, Responder> responders_;
  std::vector<RecordedRequest> requests_;
  RequestObserver observer_;
  bool keepsRequests_ = true;
};
