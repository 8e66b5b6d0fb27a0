#pragma once

#include <cstdint>
#include <string>

// An error as the app passes it to delegates: a domain, a code and the message a person reads.
class NSError {
 public:
  NSError(std::string domain, int64_t code, std::string localizedDescription)
      : domain_(std::move(domain)), code_(code), localizedDescription_(std::move(localizedDescription)) {}

  const std::string& domain() const { return domain_; }
  int64_t code() const { return code_; }
  const std::string& localizedDescription() const { return localizedDescription_; }

  bool operator==(const NSError&) const = default;

 private:
  std::string domain_;
  int64_t code_;
  std::string localizedDescription_;
};

// The app's one error domain.
inline constexpr const char* kAppErrorDomain = "com.zemra.error";
