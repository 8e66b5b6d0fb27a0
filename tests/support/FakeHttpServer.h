#pragma once

#include "demo/StubHttpServer.h"

// A plain HTTP server for tests below the app: on a free 127.0.0.1 port, answering from the moment
// it is made. Tests set its replies and read the requests it recorded.
class FakeHttpServer : public StubHttpServer {
 public:
  FakeHttpServer();
};
