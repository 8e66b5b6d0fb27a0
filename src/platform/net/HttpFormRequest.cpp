/*
 * A POST request whose form fields stay in the order added and are percent-encoded into the body
 * by PercentEncoding::query only when postBody() is asked for.
 */
#include "platform/net/HttpFormRequest.h"

#include "platform/net/PercentEncoding.h"

HttpFormRequest::HttpFormRequest(std::string url) : HttpRequest(std::move(url)) { setRequestMethod("POST"); }

std::shared_ptr<HttpFormRequest> HttpFormRequest::requestWithURL(const std::string& url) {
  return std::shared_ptr<HttpFormRequest>(new HttpFormRequest(url));
}

void HttpFormRequest::addPostValue(const std::string& key, const std::string& value) { fields_.emplace_back(key, value); }

std::string HttpFormRequest::postBody() const { return PercentEncoding::query(fields_); }
