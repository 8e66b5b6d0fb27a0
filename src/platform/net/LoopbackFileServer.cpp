#include "platform/net/LoopbackFileServer.h"

#include <httplib.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/net/CacheRootPath.h"
#include "platform/net/FileReply.h"

namespace {

constexpr const char* kLoopbackAddress = "127.0.0.1";
constexpr auto kStalledRequestTimeout = std::chrono::seconds(2);
constexpr size_t kWorkers = 32;

std::string contentTypeFor(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  if (extension == ".m3u8") return "application/vnd.apple.mpegurl";
  if (extension == ".ts") return "video/mp2t";
  if (extension == ".mp4") return "video/mp4";
  return "application/octet-stream";
}

// An open file that outlives its directory entry: a rename over it does not change what we send.
struct OpenFile {
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  ~OpenFile() { ::close(fd); }
  int fd;
};

// Separates the parts of a multipart reply; random, so that no file can hold it by design.
std::string newBoundary() {
  std::random_device random;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string boundary = "loopback-";
  for (int i = 0; i < 24; ++i) boundary += "0123456789abcdef"[digit(random)];
  return boundary;
}

std::optional<std::string> rangeOf(const httplib::Request& request) {
  // Two Range headers make one malformed header, which is ignored.
  if (request.get_header_value_count("Range") != 1) return std::nullopt;
  return request.get_header_value("Range");
}

void serveFile(const std::filesystem::path& root, const httplib::Request& request, httplib::Response& response) {
  // httplib reads Range its own way and cuts every reply again by what it read; FileReply answers
  // Range here, so httplib's reading is dropped.
  const_cast<httplib::Request&>(request).ranges.clear();
  // httplib hands over the path percent-decoded once, so the root check sees the names themselves
  // ("%2e%2e" arrives as ".." and is refused). It is not decoded again: a name holding "%" would
  // then read as another.
  const auto path = CacheRootPath::resolve(root, request.path);
  if (!path) {
    response.status = 403;
    return;
  }
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    response.status = 404;
    return;
  }
  auto file = std::make_shared<OpenFile>(fd);
  const auto reply = std::make_shared<const FileReply>(rangeOf(request), static_cast<uint64_t>(info.st_size),
                                                       contentTypeFor(*path), newBoundary());
  response.status = reply->status();
  if (!reply->contentRange().empty()) response.set_header("Content-Range", reply->contentRange());
  if (reply->contentLength() == 0) {
    if (!reply->contentType().empty()) response.set_header("Content-Type", reply->contentType());
    return;
  }
  const FileReply::ReadAt readFile = [file](uint64_t offset, char* into, size_t size) {
    return static_cast<int64_t>(::pread(file->fd, into, size, static_cast<off_t>(offset)));
  };
  response.set_content_provider(
      static_cast<size_t>(reply->contentLength()), reply->contentType(),
      [reply, readFile](size_t offset, size_t length, httplib::DataSink& sink) {
        return reply->writeBody(offset, length, readFile,
                                [&sink](const char* data, size_t size) { return sink.write(data, size); });
      });
}

bool isGetOrHead(const httplib::Request& request) { return request.method == "GET" || request.method == "HEAD"; }

// Every GET and HEAD is answered with the file under the root it names.
void routeFiles(httplib::Server& server, const std::filesystem::path& root) {
  server.Get(".*", [root](const httplib::Request& request, httplib::Response& response) {
    serveFile(root, request, response);
  });
  // httplib answers 416 by itself, before any handler, to a Range header its own reading rejects
  // (bad syntax, but also "BYTES=", a space before a comma, a number past 64 bits). Such a request
  // is answered as FileReply reads the header instead. Our own 416 replies carry a Content-Range
  // and are left as they are.
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([root](const httplib::Request& request, httplib::Response& response) {
        if (response.status != 416 || response.has_header("Content-Range") || !isGetOrHead(request)) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        serveFile(root, request, response);
        return httplib::Server::HandlerResponse::Handled;
      }));
}

}  // namespace

LoopbackFileServer::LoopbackFileServer() = default;

LoopbackFileServer::~LoopbackFileServer() { stop(); }

bool LoopbackFileServer::start(std::optional<NSError>* error) {
  if (running_) return true;
  server_ = std::make_unique<httplib::Server>();
  // Without SO_REUSEPORT, which httplib sets by default: a second server must not share the port.
  auto listeningSocket = std::make_shared<int>(-1);
  server_->set_socket_options([listeningSocket](int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    *listeningSocket = socket;
  });
  // Idle player connections are dropped soon, so that stop() does not wait long for them.
  server_->set_keep_alive_timeout(1);
  // A connection silent in the middle of its request is dropped nearly as soon: a player sends its
  // request whole, and a stalled one holds a worker until then.
  server_->set_read_timeout(kStalledRequestTimeout);
  server_->set_write_timeout(writeTimeout_);
  // Every connection holds a worker from its accept to its close, so there are workers to spare
  // for a player's few connections while stalled ones wait out their time-out.
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  routeFiles(*server_, documentRoot_);
  listeningPort_ = port_ == 0 ? server_->bind_to_any_port(kLoopbackAddress) : (server_->bind_to_port(kLoopbackAddress, port_) ? port_ : -1);
  if (listeningPort_ <= 0) {
    if (error) *error = NSError("LoopbackFileServer", 1, "Unable to bind 127.0.0.1:" + std::to_string(port_));
    server_.reset();
    listeningPort_ = 0;
    return false;
  }
  // httplib listens with a backlog of 5: a burst of connections past it would each wait a second
  // for the SYN to be sent again. Listening again only lengthens the queue.
  ::listen(*listeningSocket, SOMAXCONN);
  thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
  // stop() before the accept loop runs would be lost and the loop would never end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  running_ = true;
  return true;
}

void LoopbackFileServer::stop() {
  if (!running_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  running_ = false;
  listeningPort_ = 0;
}
