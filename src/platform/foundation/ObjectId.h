#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

// The identity of an app object, as Foundation compared `id`s: the address of the most-derived
// object, so that pointers to different bases of one object name the same object. It neither owns
// nor keeps the object alive; it is only compared.
class ObjectId {
 public:
  constexpr ObjectId() = default;
  constexpr ObjectId(std::nullptr_t) {}
  template <class T>
  ObjectId(const T* object) : address_(mostDerived(object)) {}
  template <class T>
  ObjectId(const std::shared_ptr<T>& object) : ObjectId(object.get()) {}

  explicit operator bool() const { return address_ != nullptr; }
  bool operator==(const ObjectId&) const = default;

 private:
  template <class T>
  static const void* mostDerived(const T* object) {
    if constexpr (std::is_polymorphic_v<T>) {
      return object ? dynamic_cast<const void*>(object) : nullptr;
    } else {
      return object;
    }
  }

  const void* address_ = nullptr;
};

