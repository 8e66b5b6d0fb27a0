#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class HttpRequest;

// The libcurl side of one HttpRequest: the easy handle, its options, and the callbacks that fill
// the request's reply. Runs on the network thread (asynchronous) or on the calling thread
// (synchronous); `deliver` hands each event to the thread that reports to the request's owner.
class HttpTransfer {
 public:
  using Deliver = std::function<void(std::function<void()>)>;

  HttpTransfer(std::shared_ptr<HttpRequest> request, Deliver deliver);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Prepares the handle; false (with the request's error set) when the address does not parse.
  bool prepare();
  CURL* handle() const { return easy_; }
  const std::shared_ptr<HttpRequest>& request() const { return request_; }
  // Records the outcome of the transfer and hands the end event over.
  void finish(CURLcode result);

 private:
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent);

  // False once no byte has moved for the request's time-out.
  bool progress(int64_t transferred);

  size_t header(const std::string& line);
  size_t body(const char* data, size_t length);
  bool headersComplete();
  bool openDownloadFile(bool append);
  // Each false (with the request's error set, unless the caller's own limit was reached) ends the
  // transfer.
  bool writeToFile(const char* data, size_t length);
  bool keepInMemory(const char* data, size_t length);
  bool failForStatus();
  // False when the file system reported a failed write at the close.
  bool closeDownloadFile();
  bool completeDownload();

  std::shared_ptr<HttpRequest> request_;
  Deliver deliver_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::string postBody_;
  int file_ = -1;  // the temporary file's descriptor while a body is written
  long resumeFrom_ = 0;
  bool statusAccepted_ = false;
  int64_t lastTransferred_ = 0;
  std::chrono::steady_clock::time_point lastActivity_;
  bool timedOut_ = false;
  // The body reached the request's limit and the transfer was cut there on purpose.
  bool bodyLimitReached_ = false;
};
