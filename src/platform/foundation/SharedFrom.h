#pragma once

#include <memory>

// The owning pointer of an object that hands itself out, typed as the object's own class even when
// enable_shared_from_this sits on a base class: sharedFrom(this) in a member of the object. Like
// shared_from_this(), it needs the object to be owned by a shared_ptr already (not in a constructor).
template <class T>
std::shared_ptr<T> sharedFrom(T* object) {
  return std::static_pointer_cast<T>(object->shared_from_this());
}
