#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpRequest.h"

// A POST of form fields (application/x-www-form-urlencoded), sent in the order they were added.
class HttpFormRequest : public HttpRequest {
 public:
  static std::shared_ptr<HttpFormRequest> requestWithURL(const std::string& url);

  void addPostValue(const std::string& key, const std::string& value);
  const std::vector<std::pair<std::string, std::string>>& postValues() const { return fields_; }

 protected:
  std::string postBody() const override;

 private:
  explicit HttpFormRequest(std::string url);

  std::vector<std::pair<std::string, std::string>> fields_;
};
