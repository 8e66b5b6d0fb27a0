/*
 * Each set records the variable's earlier value, or that it had none, before overwriting it. The
 * destructor undoes the records newest first, so a name set twice ends at its original value.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment& ScopedEnvironment::set(const char* name, const char* value) {
  const char* previous = std::getenv(name);
  saved_.push_back({name, previous ? std::optional<std::string>(previous) : std::nullopt});
  ::setenv(name, value, 1);
  return *this;
}

ScopedEnvironment::~ScopedEnvironment() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->value) {
      ::setenv(it->name.c_str(), it->value->c_str(), 1);
    } else {
      ::unsetenv(it->name.c_str());
    }
  }
}
