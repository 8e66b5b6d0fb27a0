#include "platform/net/LoopbackFileServer.h"

#include <httplib.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/net/CacheRootPath.h"

namespace {

constexpr const char* kLoopbackAddress = "127.0.0.1";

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

void serveFile(const std::filesystem::path& root, const httplib::Request& request, httplib::Response& response) {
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
  response.set_content_provider(
      static_cast<size_t>(info.st_size), contentTypeFor(*path),
      [file](size_t offset, size_t length, httplib::DataSink& sink) {
        char buffer[64 * 1024];
        while (length > 0) {
          const ssize_t got = ::pread(file->fd, buffer, std::min(length, sizeof buffer), static_cast<off_t>(offset));
          if (got <= 0) return false;
          if (!sink.write(buffer, static_cast<size_t>(got))) return false;
          offset += static_cast<size_t>(got);
          length -= static_cast<size_t>(got);
        }
        return true;
      });
}

}  // namespace

LoopbackFileServer::LoopbackFileServer() = default;

LoopbackFileServer::~LoopbackFileServer() { stop(); }

bool LoopbackFileServer::start(std::optional<NSError>* error) {
  if (running_) return true;
  server_ = std::make_unique<httplib::Server>();
  // Without SO_REUSEPORT, which httplib sets by default: a second server must not share the port.
  server_->set_socket_options([](int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Idle player connections are dropped soon, so that stop() does not wait long for them.
  server_->set_keep_alive_timeout(1);
  const auto root = documentRoot_;
  server_->Get(".*", [root](const httplib::Request& request, httplib::Response& response) {
    serveFile(root, request, response);
  });
  listeningPort_ = port_ == 0 ? server_->bind_to_any_port(kLoopbackAddress) : (server_->bind_to_port(kLoopbackAddress, port_) ? port_ : -1);
  if (listeningPort_ <= 0) {
    if (error) *error = NSError("LoopbackFileServer", 1, "Unable to bind 127.0.0.1:" + std::to_string(port_));
    server_.reset();
    listeningPort_ = 0;
    return false;
  }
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
