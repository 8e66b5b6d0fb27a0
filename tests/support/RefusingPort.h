#pragma once

// A 127.0.0.1 port that refuses every connection while this lives: its socket is bound but never
// listens, so no other server (of this test or of one running beside it) can take the port.
class RefusingPort {
 public:
  // Any free port, or this one; throws when it cannot be held (another socket has it).
  explicit RefusingPort(int port = 0);
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};
