#pragma once

#include <chrono>

// The real-time bound of every test wait for an event: a reply, a thread, a decoder, a child
// process. A wait returns as soon as its event comes, so the bound only stops a hang and never
// times a speed; it leaves room for a sanitizer build on two busy cores, and stays well inside
// ctest's own limit of a test.
inline constexpr std::chrono::seconds kHangGuard{120};
