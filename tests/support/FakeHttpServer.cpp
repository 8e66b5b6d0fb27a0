#include "support/FakeHttpServer.h"

// Starts serving inside the constructor, so the server answers immediately.
FakeHttpServer::FakeHttpServer() { start(); }
