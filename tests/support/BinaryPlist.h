#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A binary property list written by hand, for files that libplist's writer never makes: a text or
// key with a NUL inside, a UID, a cycle, a hundred thousand levels of nesting. Each call adds one
// object and gives its reference; containers take the references of any objects, usually ones added
// before them, and bytes() names the top object.
class BinaryPlist {
 public:
  using Ref = uint32_t;

  Ref boolean(bool value);
  Ref integer(uint8_t value);
  Ref text(std::string_view ascii);
  Ref text(std::u16string_view utf16);
  Ref uid(uint8_t value);
  Ref array(const std::vector<Ref>& items);
  Ref dictionary(const std::vector<std::pair<Ref, Ref>>& entries);

  std::string bytes(Ref top) const;

 private:
  // An object's bytes: its marker and content, then, for a container, the references it holds,
  // written as wide as the number of objects needs.
  struct Object {
    std::string head;
    std::vector<Ref> references;
  };

  Ref add(std::string head, std::vector<Ref> references = {});

  std::vector<Object> objects_;
};
