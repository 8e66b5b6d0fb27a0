/*
 * Checks that StreamResolution::addressFor builds an address on the stream endpoint whose query
 * holds o, sid and v in that order, and that each value comes back as given. pairsOf splits the
 * query the way a server would and decodes each side, so the comparison is against the raw inputs.
 */
#include "core/net/StreamResolution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context/AppSettings.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/NSBundle.h"
#include "platform/net/PercentEncoding.h"

namespace {

// The query's pairs as a server reads them: split at "&" and "=", then decoded.
PercentEncoding::QueryItems pairsOf(const std::string& address) {
  PercentEncoding::QueryItems pairs;
  // With no "?", find gives npos and npos + 1 wraps to 0, so the whole address is read as the
  // query.
  std::string query = address.substr(address.find('?') + 1);
  while (!query.empty()) {
    // find gives npos once no "&" remains, and min makes the last pair run to the end.
    const size_t end = std::min(query.find('&'), query.size());
    const std::string pair = query.substr(0, end);
    const size_t equals = pair.find('=');
    pairs.emplace_back(PercentEncoding::decodeQueryComponent(pair.substr(0, equals)),
                       PercentEncoding::decodeQueryComponent(equals == std::string::npos ? "" : pair.substr(equals + 1)));
    // Erases the pair and its "&", or only the pair when it was the last.
    query.erase(0, end == query.size() ? end : end + 1);
  }
  return pairs;
}

TEST(StreamResolutionTest, TheEndpointThenOSidAndVEachReadBackAsGiven) {
  const std::string endpoint = AppSettings::current().scriptAddress(AppSettings::Backend::Stream, "m3u8");
  const std::string version = NSBundle::mainBundle()->shortVersion();
  struct Case {
    std::string sniffed;
    std::string episode;
  };
  // Base64 with "+", "/" and "=", and ids that would add a parameter, end the query or split it.
  for (const Case& c : {Case{"http://a.b/c?d=1&e=2", "ep9"}, Case{"http://x/?>>>??", "2001p2&o=aW5q#x y"},
                        Case{"http://x/y", "a+b=c%41"}, Case{"http://x/y", ""}}) {
    const std::string address = StreamResolution::addressFor(c.sniffed, c.episode);
    EXPECT_EQ(address.rfind(endpoint + "?", 0), 0u) << address;
    EXPECT_EQ(address.find('#'), std::string::npos) << address;
    EXPECT_EQ(address.find(' '), std::string::npos) << address;
    // o carries the sniffed address as Base64, sid the episode, v the app's short version.
    const PercentEncoding::QueryItems expected{{"o", Base64::encode(c.sniffed)}, {"sid", c.episode}, {"v", version}};
    EXPECT_EQ(pairsOf(address), expected) << address;
  }
}

}  // namespace
