/*
 * Checks that StreamResolver::reply answers a GET of /m3u8 with a 302 whose Location is the
 * address held in the "o" parameter, given percent-encoded or raw and wherever "o" sits in the
 * query. It answers 400 with no Location when "o" is empty, misnamed, not Base64 or absent. Two
 * helpers build the request and read the reply's Location.
 */
#include "demo/StreamResolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the target differs between cases; method and path stay fixed.
BackendServer::RecordedRequest requestFor(const std::string& target) {
  BackendServer::RecordedRequest request;
  request.method = "GET";
  request.path = "/m3u8";
  request.target = target;
  return request;
}

// Empty when the reply has no Location, which is what every 400 case expects.
std::string locationOf(const BackendServer::Reply& reply) {
  for (const auto& [name, value] : reply.headers) {
    if (name == "Location") return value;
  }
  return "";
}

TEST(StreamResolverTest, RedirectsToTheAddressInTheBase64OfOEncodedOrRaw) {
  struct Case {
    std::string target;
    int status;
    std::string location;
  };
  const std::vector<Case> cases{
      {"/m3u8?o=aHR0cDovLzEyNy4wLjAuMTo4ODg4L2E%2FYj0%2B&sid=9&v=1.0", 302, "http://127.0.0.1:8888/a?b=>"},
      // A raw "+" is Base64's, not a space.
      {"/m3u8?o=aHR0cDovLzEyNy4wLjAuMTo4ODg4L2E/Yj0+&sid=9&v=1.0", 302, "http://127.0.0.1:8888/a?b=>"},
      {"/m3u8?o=aHR0cDovL3gueS96YQ%3D%3D&sid=9", 302, "http://x.y/za"},
      {"/m3u8?sid=9&o=aHR0cDovL3gueS96&v=1.0", 302, "http://x.y/z"},
      {"/m3u8?o=&sid=9&v=1.0", 400, ""},
      {"/m3u8?oo=aHR0cDovL3gueS96", 400, ""},
      {"/m3u8?o=not%20base64", 400, ""},
      {"/m3u8", 400, ""},
  };
  // Each expectation carries the target, so a failure names the query that caused it.
  for (const Case& c : cases) {
    const auto reply = StreamResolver::reply(requestFor(c.target));
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(locationOf(reply), c.location) << c.target;
  }
}

}  // namespace
