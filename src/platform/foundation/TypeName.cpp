/*
 * Turns a type_info into a readable type name with the ABI demangler, falling back to the mangled
 * name.
 */
#include "platform/foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

std::string TypeName::of(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler allocates its result with malloc; freeing null after a failure does nothing.
  std::free(demangled);
  return name;
}
