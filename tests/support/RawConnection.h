#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// One TCP connection to 127.0.0.1:port that stays open until destroyed, carrying bytes exactly as
// given: for requests a client library would normalise, and for requests sent in pieces or never
// finished.
class RawConnection {
 public:
  explicit RawConnection(int port);
  // With the receive buffer set to about this many bytes before connecting: a server writing more
  // than the reader has taken then blocks in its write, as it does for a player that pauses.
  RawConnection(int port, int receiveBufferBytes);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False when the connection could not be made or the bytes could not all be sent.
  bool send(std::string_view bytes);
  // What the server sends until it closes its end or `bound` has passed; a zero bound only takes
  // what has already arrived.
  std::string receiveUntilClosed(std::chrono::milliseconds bound);
  // What the server sends until `count` bytes have come, it closes its end, or `bound` has passed.
  std::string receive(size_t count, std::chrono::milliseconds bound);
  // Whether a receive has seen the server close its end.
  bool closedByServer() const { return closedByServer_; }

 private:
  int fd_ = -1;
  bool closedByServer_ = false;
};
