/*
 * Runs main() once unless the operation was cancelled first. The executing flag is set around the
 * call, and the operation is marked finished either way.
 */
#include "platform/dispatch/Operation.h"

#include <exception>

#include "platform/foundation/NSLog.h"

void Operation::start() {
  if (!isCancelled()) {
    executing_ = true;
    try {
      main();
    } catch (const std::exception& error) {
      NSLog("Operation ended by an exception: %s", error.what());
    } catch (...) {
      NSLog("Operation ended by an exception");
    }
    executing_ = false;
  }
  finished_ = true;
}
