/*
 * Answers the list, suggestion, search and detail queries from one JSON array of title records
 * held in memory. Each query scans the whole array; a list's matches are copied out before
 * sorting, so the stored order never changes. serve hands the same shared_ptr to every responder,
 * so the titles live as long as any registered responder. Size parameters that are absent or
 * malformed fall back to defaults, and the limit is capped.
 */
#include "demo/CatalogTitles.h"

#include <algorithm>
#include <utility>

#include "demo/BackendServer.h"

namespace {

// Only ASCII A to Z are folded; every other byte, including each byte of UTF-8 text, passes
// through unchanged.
std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

// A missing key or a non-string value reads as "", so such a record matches only an empty channel
// or text.
std::string textAt(const Value& record, const char* key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_string() ? found->get<std::string>() : "";
}

// A value may be a number or a numeric string: "4.5" reads as 4.5. A string that does not parse, a
// missing key or any other type reads as 0.
double numberAt(const Value& record, const char* key) {
  const auto found = record.find(key);
  if (found == record.end()) return 0;
  if (found->is_number()) return found->get<double>();
  return found->is_string() ? std::strtod(found->get_ref<const std::string&>().c_str(), nullptr) : 0;
}

// Highest first; ties keep the catalog's order.
void sortBy(std::vector<Value>& titles, const char* key) {
  // A stable sort with a strict greater-than keeps equal keys in catalog order. For example, hits
  // 5, 9, 5 sort to 9, then the first 5, then the second.
  std::stable_sort(titles.begin(), titles.end(),
                   [key](const Value& a, const Value& b) { return numberAt(a, key) > numberAt(b, key); });
}

// Only a run of one to nine digits is taken. "", "-3", "1e2" and "10000000000" all give the
// fallback, so stoul never throws or overflows here.
size_t sizeParameter(const BackendServer::RecordedRequest& request, const char* key, size_t fallback) {
  const auto value = request.queryValue(key);
  if (!value || value->empty() ||
      !std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return fallback;
  }
  return value->size() > 9 ? fallback : std::stoul(*value);
}

}  // namespace

CatalogTitles::CatalogTitles(Value titles) : titles_(std::move(titles)) {
  if (!titles_.is_array()) titles_ = Value::array();
}

Value CatalogTitles::page(const std::string& channel, const std::string& order, size_t offset, size_t limit) const {
  std::vector<Value> titles;
  for (const auto& record : titles_) {
    if (textAt(record, "channel") == channel) titles.push_back(record);
  }
  // Any order other than "id" or "rating" sorts by "hits", so "orders" and unknown orders share
  // one path.
  sortBy(titles, order == "id" ? "id" : order == "rating" ? "rating" : "hits");
  Value page = Value::array();
  // An offset past the end gives an empty page, and so does a limit of 0. For example, 25 titles
  // with offset 20 and limit 20 give the last five.
  for (size_t index = offset; index < titles.size() && page.size() < limit; ++index) page.push_back(titles[index]);
  return page;
}

Value CatalogTitles::suggestions(const std::string& text) const {
  const std::string wanted = lowercase(text);
  Value names = Value::array();
  for (const auto& record : titles_) {
    const std::string name = textAt(record, "title");
    // The loop still visits every record after the tenth match but adds nothing more. Names are
    // returned, not whole records.
    if (names.size() < kMaxSuggestions && lowercase(name).starts_with(wanted)) names.push_back(name);
  }
  return names;
}

Value CatalogTitles::search(const std::string& text) const {
  const std::string wanted = lowercase(text);
  Value found = Value::array();
  for (const auto& record : titles_) {
    // An empty text matches every record, since find("") returns 0.
    if (lowercase(textAt(record, "title")).find(wanted) != std::string::npos) found.push_back(record);
  }
  return found;
}

// Ids are compared as text through textAt, so a record whose id is not a string reads as an empty
// id. The found record is copied and extended, never changed in place.
Value CatalogTitles::detail(const std::string& id, const std::string& host) const {
  const auto record =
      std::find_if(titles_.begin(), titles_.end(), [&id](const Value& title) { return textAt(title, "id") == id; });
  if (record == titles_.end()) return nullptr;
  Value detail = *record;
  detail["type"] = textAt(*record, "channel");
  detail["sites"] = Value::array({"demo_hls"});
  detail["sitetotitle"] = {{"demo_hls", "演示源A"}};
  Value episode = {{"id", id + "01"},
                   {"title", "第1集"},
                   {"number", 1},
                   {"m3u8", "http://" + host + "/media/hls/a/index.m3u8"},
                   {"vod_method", 0},
                   {"allow_download", 1},
                   {"allow_mp4download", false},
                   {"isMp4", false}};
  detail["submovies"] = {
      {"demo_hls", Value::array({{{"min", 1}, {"max", 1}, {"submovies", Value::array({episode})}}})}};
  return detail;
}

void CatalogTitles::serve(std::shared_ptr<const CatalogTitles> titles, BackendServer& server) {
  const auto shared = std::move(titles);
  // The responders live in the server, so they may hold it by reference.
  server.setResponder("/list.php", [shared, &server](const BackendServer::RecordedRequest& request) {
    // A missing limit gives kDefaultLimit, and any limit is capped at kMaxLimit, so limit=500
    // gives 50. A missing order is "orders", which page treats as most viewed first.
    const size_t limit = std::min(sizeParameter(request, "limit", kDefaultLimit), kMaxLimit);
    return server.envelopeReply(shared->page(request.queryValue("channel").value_or(""),
                                             request.queryValue("order").value_or("orders"),
                                             sizeParameter(request, "offset", 0), limit));
  });
  server.setResponder("/ac.php", [shared, &server](const BackendServer::RecordedRequest& request) {
    // A missing "q" reads as "", which matches every name up to the suggestion cap.
    return server.envelopeReply(shared->suggestions(request.queryValue("q").value_or("")));
  });
  server.setResponder("/search.php", [shared, &server](const BackendServer::RecordedRequest& request) {
    return server.envelopeReply(shared->search(request.queryValue("q").value_or("")));
  });
}
