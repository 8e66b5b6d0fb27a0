#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace weak_callback {

// Which of a call's arguments the function takes after the receiver.
enum class Taken { All, AllButSender, None, Nothing };

template <class Function, class T, class... Args>
struct TakesAllButFirst : std::false_type {};
template <class Function, class T, class Sender, class... Rest>
struct TakesAllButFirst<Function, T, Sender, Rest...> : std::is_invocable<const Function&, T&, Rest...> {};

template <class Function, class T, class... Args>
constexpr Taken taken() {
  if (std::is_invocable_v<const Function&, T&, Args...>) return Taken::All;
  if (TakesAllButFirst<Function, T, Args...>::value) return Taken::AllButSender;
  if (std::is_invocable_v<const Function&, T&>) return Taken::None;
  return Taken::Nothing;
}

}  // namespace weak_callback

// A callback that holds its receiver weakly: the one rule behind every API that takes a receiver
// and a member (target-action, timers, request handlers, notifications). A call reaches the
// receiver while it lives, keeping it alive until the call returns; once the receiver is gone a call
// does nothing and keeps nothing alive. The function is a member of the receiver or a callable that
// takes the receiver first; after the receiver it takes the call's arguments, all of them, all but
// the first (the sender), or none. A call answers whether it reached the receiver, so that a
// repeating source can stop.
template <class T, class Function>
class WeakCallback {
 public:
  WeakCallback(const std::shared_ptr<T>& receiver, Function function)
      : receiver_(receiver), function_(std::move(function)) {}

  template <class... Args>
    requires(weak_callback::taken<Function, T, Args...>() != weak_callback::Taken::Nothing)
  bool operator()(Args&&... args) const {
    using weak_callback::Taken;
    const auto receiver = receiver_.lock();
    if (!receiver) return false;
    constexpr Taken taken = weak_callback::taken<Function, T, Args...>();
    if constexpr (taken == Taken::All) {
      std::invoke(function_, *receiver, std::forward<Args>(args)...);
    } else if constexpr (taken == Taken::AllButSender) {
      invokeWithoutSender(*receiver, std::forward<Args>(args)...);
    } else {
      std::invoke(function_, *receiver);
    }
    return true;
  }

 private:
  template <class Sender, class... Rest>
  void invokeWithoutSender(T& receiver, Sender&&, Rest&&... rest) const {
    std::invoke(function_, receiver, std::forward<Rest>(rest)...);
  }

  std::weak_ptr<T> receiver_;
  Function function_;
};

template <class T, class Function>
WeakCallback<T, Function> weakBind(const std::shared_ptr<T>& receiver, Function function) {
  return WeakCallback<T, Function>(receiver, std::move(function));
}

// The receiver-and-member overloads take a member function only, so that they never compete with
// the std::function forms beside them.
template <class Member>
concept MemberFunction = std::is_member_function_pointer_v<Member>;
