#pragma once

#include <string>
#include <typeinfo>

// The readable name of a C++ type ("HomeViewController"), as the class names of the phone's
// objects read in dumps and logs.
class TypeName {
 public:
  static std::string of(const std::type_info& type);
};
