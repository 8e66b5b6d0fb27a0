#pragma once

#include <string>

#include "demo/BackendServer.h"

// The backend stand-in for tests: a server on a free 127.0.0.1 port, answering from the moment it
// is made, keyed with the app's backend key unless a test gives another. Tests set its replies and
// read the requests it recorded.
class FakeBackend : public BackendServer {
 public:
  explicit FakeBackend(std::string cipherKey = "k7%mq2Lr");
};
