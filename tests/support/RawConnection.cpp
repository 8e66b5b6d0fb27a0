/*
 * Wraps one blocking loopback TCP socket. A failed socket or connect leaves fd_ at -1, which every
 * later call reads as a failed send or an empty receive. Receives poll with the time left before
 * one deadline and stop on the count, the deadline or the server's close; a close is remembered,
 * so later receives return empty at once.
 */
#include "support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

// A buffer size of 0 leaves the system's receive buffer as it is.
RawConnection::RawConnection(int port) : RawConnection(port, 0) {}

RawConnection::RawConnection(int port, int receiveBufferBytes) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // Set before connecting, as the header requires; a failed setsockopt is ignored and the
  // connection goes ahead.
  if (fd_ >= 0 && receiveBufferBytes > 0) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
  // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE; a short
  // send also counts as failure.
  return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::receiveUntilClosed(std::chrono::milliseconds bound) {
  // With a count of SIZE_MAX, only the server's close or the deadline ends the receive.
  return receive(std::numeric_limits<size_t>::max(), bound);
}

std::string RawConnection::receive(size_t count, std::chrono::milliseconds bound) {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  char buffer[16 * 1024];
  while (fd_ >= 0 && !closedByServer_ && received.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{fd_, POLLIN, 0};
    // A poll timeout or error ends the loop with what has arrived. A negative remainder is clamped
    // to 0, so once the deadline has passed, data already waiting is still taken.
    if (::poll(&readable, 1, static_cast<int>(std::max(left.count(), int64_t{0}))) <= 0) break;
    // Reads at most 16 KiB or the bytes still wanted, so the count is never overshot: a count of
    // 10 with 30 bytes waiting reads 10.
    const ssize_t got = ::recv(fd_, buffer, std::min(sizeof buffer, count - received.size()), 0);
    // recv returns 0 on an orderly close; an error is treated the same way and marks the
    // connection as closed.
    if (got <= 0) {
      closedByServer_ = true;
      break;
    }
    received.append(buffer, static_cast<size_t>(got));
  }
  return received;
}
