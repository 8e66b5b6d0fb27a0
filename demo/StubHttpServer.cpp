/*
 * A loopback-only HTTP stub on httplib whose answers are set per path at run time. Each request is
 * first recorded (query, form, lower-cased headers), shown to the observer and optionally kept for
 * tests. It is then answered by the path's responder if there is one, else by its fixed reply,
 * else with 404. A reply can be delayed, chunked, cut short or served from a Range start. One
 * mutex guards the reply tables, the observer and the kept requests. The accept loop runs on a
 * thread that start() launches, and the destructor starts it too, so stopping always has a loop to
 * end.
 */
#include "demo/StubHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/net/PercentEncoding.h"

namespace {

// Splits on "&" and then at the first "=". Empty pairs, as in "a=1&&b=2", are skipped; a pair
// without "=" gets an empty value. Repeated keys are all kept, in order.
StubHttpServer::Fields parseFields(std::string_view text) {
  StubHttpServer::Fields fields;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('&', start), text.size());
    const std::string_view pair = text.substr(start, end - start);
    if (!pair.empty()) {
      const size_t equals = pair.find('=');
      const auto key = pair.substr(0, equals);
      const auto value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
      fields.emplace_back(PercentEncoding::decodeQueryComponent(key), PercentEncoding::decodeQueryComponent(value));
    }
    start = end + 1;
  }
  return fields;
}

// Header names are stored and looked up in this form, so lookups ignore case.
std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first byte asked for by "Range: bytes=N-", if any.
std::optional<size_t> rangeStart(const httplib::Request& request) {
  if (!request.has_header("Range")) return std::nullopt;
  const std::string range = request.get_header_value("Range");
  // Only the start is read: "bytes=100-199" gives 100, because stoull stops at the "-". Other
  // units, or text that does not parse as a number, give nothing.
  if (range.rfind("bytes=", 0) != 0) return std::nullopt;
  try {
    return static_cast<size_t>(std::stoull(range.substr(6)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void pause(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The address to bind when the given one is loopback ("localhost", 127.0.0.0/8, ::1, with or
// without brackets); nothing for any other.
std::optional<std::string> loopbackAddress(std::string address) {
  // "localhost" is always bound as IPv4.
  if (address == "localhost") return "127.0.0.1";
  if (address.size() > 2 && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    // s_addr is in network order, so after ntohl the first octet is the top byte; any 127.x.y.z
    // passes.
    if ((ntohl(v4.s_addr) >> 24) == 127) return address;
    return std::nullopt;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6)) return address;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> StubHttpServer::RecordedRequest::queryValue(const std::string& key) const {
  for (const auto& [name, value] : query) {
    // The first value of a repeated key wins. A key present with an empty value gives "", not
    // nullopt.
    if (name == key) return value;
  }
  return std::nullopt;
}

std::optional<std::string> StubHttpServer::RecordedRequest::header(const std::string& name) const {
  const auto found = headers.find(lowercase(name));
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

StubHttpServer::StubHttpServer(const std::string& address, int port) : server_(std::make_unique<httplib::Server>()) {
  const auto bindable = loopbackAddress(address);
  // An address that is not loopback throws before anything is bound.
  if (!bindable) throw std::invalid_argument("the backend serves loopback only, not \"" + address + "\"");
  address_ = *bindable;
  // The handler captures this, so the server must outlive the accept thread; the destructor joins
  // it.
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Put(".*", handler);
  server_->Delete(".*", handler);
  // One request per connection: a client's idle keep-alive connection would hold up stop().
  server_->set_keep_alive_max_count(1);
  // Without SO_REUSEPORT, which httplib sets by default: a second backend must not share the port.
  server_->set_socket_options([](int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Port 0 lets the system choose, and the chosen port is stored. A failed bind to a given port
  // stores -1, so any failure leaves port_ non-positive and throws.
  port_ = port == 0 ? server_->bind_to_any_port(address_) : (server_->bind_to_port(address_, port) ? port : -1);
  if (port_ <= 0) throw std::runtime_error("the backend cannot bind " + address_ + " port " + std::to_string(port));
}

StubHttpServer::~StubHttpServer() {
  // The listening socket is closed only by stopping a running accept loop.
  start();
  server_->stop();
  thread_.join();
}

void StubHttpServer::start() {
  // While the thread exists, a second call does nothing.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the accept loop runs would be lost and the loop would never end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

std::string StubHttpServer::host() const {
  // Any colon marks IPv6, which needs brackets before the port: ::1 on 8080 gives "[::1]:8080".
  const bool ipv6 = address_.find(':') != std::string::npos;
  return (ipv6 ? "[" + address_ + "]" : address_) + ":" + std::to_string(port_);
}

std::string StubHttpServer::url(const std::string& path) const {
  // A path without a leading slash gets one, so url("a") and url("/a") agree.
  return "http://" + host() + (path.empty() || path[0] != '/' ? "/" : "") + path;
}

void StubHttpServer::setReply(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  // Paths are normalized as in url, so "x" and "/x" share one entry; setting a path again replaces
  // its reply.
  replies_[path.empty() || path[0] != '/' ? "/" + path : path] = std::move(reply);
}

void StubHttpServer::setResponder(const std::string& path, Responder responder) {
  std::lock_guard lock(mutex_);
  responders_[path.empty() || path[0] != '/' ? "/" + path : path] = std::move(responder);
}

void StubHttpServer::setText(const std::string& path, std::string text, int status) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(text);
  setReply(path, std::move(reply));
}

void StubHttpServer::clearReplies() {
  std::lock_guard lock(mutex_);
  replies_.clear();
  responders_.clear();
}

void StubHttpServer::setRequestObserver(RequestObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void StubHttpServer::setKeepsRequests(bool keeps) {
  std::lock_guard lock(mutex_);
  keepsRequests_ = keeps;
  // Turning keeping off also drops what was already kept.
  if (!keeps) requests_.clear();
}

std::vector<StubHttpServer::RecordedRequest> StubHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<StubHttpServer::RecordedRequest> StubHttpServer::requestsFor(const std::string& path) const {
  std::vector<RecordedRequest> matching;
  // Filters a copy taken under the lock, so the lock is not held while filtering.
  for (auto& request : requests()) {
    if (request.path == path) matching.push_back(std::move(request));
  }
  return matching;
}

bool StubHttpServer::waitForRequests(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // Only kept requests count, so with keeping off it waits out the limit and returns false unless
  // enough were kept before.
  return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

StubHttpServer::RecordedRequest StubHttpServer::record(const httplib::Request& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  recorded.path = request.path;
  recorded.target = request.target;
  const size_t question = request.target.find('?');
  // The query comes from the raw target. Form fields come only from url-encoded POST bodies.
  if (question != std::string::npos)
    recorded.query = parseFields(std::string_view(request.target).substr(question + 1));
  if (request.method == "POST" &&
      request.get_header_value("Content-Type").find("x-www-form-urlencoded") != std::string::npos) {
    recorded.form = parseFields(request.body);
  }
  for (const auto& [name, value] : request.headers) recorded.headers[lowercase(name)] = value;
  recorded.body = request.body;
  RequestObserver observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
  }
  if (observer) observer(recorded);
  {
    std::lock_guard lock(mutex_);
    if (keepsRequests_) requests_.push_back(recorded);
  }
  // Notified only after keeping, so a waiter woken here sees the new count.
  arrived_.notify_all();
  return recorded;
}

void StubHttpServer::handle(const httplib::Request& request, httplib::Response& response) {
  const RecordedRequest recorded = record(request);
  // httplib would apply a Range header to any reply by itself; this server decides on its own
  // whether to honour it. The request object belongs to the server and is not really const.
  const_cast<httplib::Request&>(request).ranges.clear();
  Reply reply;
  Responder responder;
  {
    std::lock_guard lock(mutex_);
    const auto answers = responders_.find(request.path);
    const auto found = replies_.find(request.path);
    // A responder takes precedence over a fixed reply at the same path.
    if (answers != responders_.end()) {
      responder = answers->second;
    } else if (found != replies_.end()) {
      reply = found->second;
    } else {
      response.status = 404;
      return;
    }
  }
  // Outside the lock: a responder may build its reply with this server's helpers.
  if (responder) reply = responder(recorded);
  // delaySeconds holds back the whole response, before any header is sent.
  pause(reply.delaySeconds);

  size_t offset = 0;
  response.status = reply.status;
  const auto start = reply.honourRange ? rangeStart(request) : std::nullopt;
  // Only a 200 with a start inside the body becomes 206. For example, a 1000-byte body with
  // "bytes=200-" sends bytes 200 to 999 with "Content-Range: bytes 200-999/1000". A start at or
  // past the end sends the whole body with its own status.
  if (reply.status == 200 && start && *start < reply.body.size()) {
    offset = *start;
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(offset) + "-" +
                                             std::to_string(reply.body.size() - 1) + "/" +
                                             std::to_string(reply.body.size()));
  }
  // Used when the reply sets no Content-Type.
  std::string contentType = "application/octet-stream";
  for (const auto& [name, value] : reply.headers) {
    if (lowercase(name) == "content-type") {
      contentType = value;  // set with the body below, once
    } else {
      response.set_header(name, value);
    }
  }

  auto body = std::make_shared<std::string>(reply.body.substr(offset));
  // contentLength, when set, replaces the announced length. Otherwise the length is that of the
  // body after the range offset.
  const size_t announced = reply.contentLength.value_or(body->size());
  // A chunkBytes of 0 means 64 KiB pieces.
  const size_t chunk = reply.chunkBytes ? reply.chunkBytes : 64 * 1024;
  auto provide = [body, reply, chunk](size_t at, httplib::DataSink& sink) {
    // dropAfterBytes caps what is written. For example, a 100-byte body with dropAfterBytes 40
    // writes 40 bytes, then returns false, ending the transfer without the rest.
    const size_t limit = std::min(body->size(), reply.dropAfterBytes.value_or(body->size()));
    if (at >= limit) {
      // A whole chunked body ends with its last chunk; a body cut short closes the connection.
      if (!reply.chunked || limit < body->size()) return false;
      sink.done();
      return true;
    }
    const size_t length = std::min(chunk, limit - at);
    // pauseSeconds falls between pieces, never before the first.
    if (at > 0) pause(reply.pauseSeconds);
    return sink.write(body->data() + at, length);
  };
  // A chunked reply announces no length, so contentLength has no effect on it.
  if (reply.chunked) {
    response.set_chunked_content_provider(contentType, provide);
    return;
  }
  response.set_content_provider(announced, contentType,
                                [provide](size_t at, size_t, httplib::DataSink& sink) { return provide(at, sink); });
}
