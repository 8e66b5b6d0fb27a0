#include "support/FakeBackend.h"

#include <utility>

// Starts serving inside the constructor, so the server answers as soon as it exists.
FakeBackend::FakeBackend(std::string cipherKey) : BackendServer(std::move(cipherKey)) { start(); }
