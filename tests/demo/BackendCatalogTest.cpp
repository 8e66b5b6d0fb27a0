/*
 * Runs a BackendServer filled by BackendCatalog and checks, over real HTTP, the replies the app
 * sees. Scripts answer with a DES-enciphered JSON envelope of status and data, while files under
 * files/ and media are served as raw bytes. {host} marks in text become the server's host, and
 * titles/titles.json answers the list, suggestion, search and detail scripts. Each fixture loads
 * its catalog into the server before starting it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "core/model/Notice.h"
#include "core/model/ShareObj.h"
#include "demo/BackendCatalog.h"
#include "demo/BackendServer.h"
#include "support/FileText.h"
#include "support/RawHttp.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// The envelope of a reply, deciphered as the app deciphers it; null when it does not decipher.
Value decipheredEnvelope(const std::string& reply, const std::string& key) {
  // The key must be the one the server was built with, or the body does not decipher.
  const auto plain = NSString_DES::decryptUseDESWithkey(RawHttp::bodyOf(reply), key);
  return plain ? Value::parse(*plain, nullptr, false) : Value();
}

class DemoCatalogTest : public ::testing::Test {
 protected:
  // Every test here loads the catalog in DEMO_CATALOG_DIR before starting the server.
  void SetUp() override {
    BackendCatalog::load(DEMO_CATALOG_DIR, server);
    server.start();
  }

  // Fetches the start-up script with the app's query and checks that both the HTTP status and the
  // envelope's status are 200. It returns the data, or null when the data is missing.
  Value initData() {
    const std::string reply =
        RawHttp::get(server.port(), "/init.php?v=1.0&app=org.videoapp.player&deviceid=D&id=D&t=launch&p=0");
    EXPECT_EQ(RawHttp::statusOf(reply), 200);
    const Value envelope = decipheredEnvelope(reply, key);
    EXPECT_EQ(envelope.value("status", 0), 200);
    return envelope.value("data", Value());
  }

  // Declared before server, because server is built with this key; using the app's setting means
  // the replies decipher just as they would in the app.
  const std::string key = AppSettings::current().backendKey();
  BackendServer server{key};
};

TEST_F(DemoCatalogTest, InitScriptAnswersTheFileDataInAnEnvelopeTheAppDeciphers) {
  // Its addresses name the server's own host; the ads' switch decides the splash entry.
  std::string text = readFile(fs::path(DEMO_CATALOG_DIR) / "init.php.json");
  // Each six-character {host} mark is replaced with the server's host, and the search resumes from
  // the start of the replacement.
  for (size_t at = text.find("{host}"); at != std::string::npos; at = text.find("{host}", at)) {
    text.replace(at, 6, server.host());
  }
  Value file = Value::parse(text);
  // Dropped from both sides, so the comparison covers every other key of the file.
  file.erase("adv");
  Value data = initData();
  data.erase("adv");
  EXPECT_EQ(data, file);
}

TEST_F(DemoCatalogTest, StartUpReplyExercisesEverySwitchWithReviewOffAndTheBackendSplash) {
  const Value data = initData();
  EXPECT_FALSE(boolValue(data["inreview"]));
  EXPECT_TRUE(boolValue(data["showshare"]));
  ASSERT_TRUE(data["adv"].is_array());
  ASSERT_EQ(data["adv"].size(), 1u);
  EXPECT_EQ(data["adv"][0]["id"], 69);
  for (const char* slot : {"index", "detail"}) {
    EXPECT_TRUE(data["pagead"][slot]["title"].is_string()) << slot;
    EXPECT_TRUE(data["pagead"][slot]["link"].is_string()) << slot;
  }
  // Built with the app's own models, so a shape those models reject fails here.
  const auto weixin = ShareObj::initWithDic(data["share"]["weixin"]);
  ASSERT_TRUE(weixin);
  EXPECT_TRUE(weixin->appid && !weixin->appid->empty());
  const auto notice = Notice::initWithDic(data["notice"]);
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->message && !notice->message->empty());
  EXPECT_NE(notice->noticeid, 0u);
  ASSERT_TRUE(data["openurl_blacklists"].is_array());
  EXPECT_FALSE(data["openurl_blacklists"].empty());
  for (const auto& address : data["openurl_blacklists"]) EXPECT_TRUE(address.is_string());
}

TEST_F(DemoCatalogTest, TheSniffPagesAndTheirStreamNameTheServersOwnHost) {
  for (const char* target : {"/files/sniff/episode-2.html", "/files/sniff/stream.m3u8"}) {
    const std::string body = RawHttp::bodyOf(RawHttp::get(server.port(), target));
    EXPECT_NE(body.find("http://" + server.host() + "/files/sniff/"), std::string::npos) << target;
    EXPECT_EQ(body.find("{host}"), std::string::npos) << target;
  }
}

TEST_F(DemoCatalogTest, ChannelsWithIconsListTitlesInPagesAndTheTitlesCanBeFound) {
  const auto data = [&](const std::string& target) {
    return decipheredEnvelope(RawHttp::get(server.port(), target), key).value("data", Value());
  };
  const Value channels = data("/channel.php");
  ASSERT_GE(channels.size(), 4u);
  // Each channel's icon must name this server and must be fetchable by its path after the host
  // prefix.
  for (const auto& channel : channels) {
    const std::string icon = channel["icon_url"].get<std::string>();
    const std::string prefix = "http://" + server.host();
    ASSERT_TRUE(icon.starts_with(prefix)) << icon;
    EXPECT_EQ(RawHttp::statusOf(RawHttp::get(server.port(), icon.substr(prefix.size()))), 200) << icon;
    ASSERT_TRUE(channel["apiurl"].get<std::string>().starts_with(prefix + "/list.php?"));
  }

  // The first channel has pages of 20, 20 and at least 5 in each order, and the orders differ.
  const std::string list = channels[0]["apiurl"].get<std::string>().substr(("http://" + server.host()).size());
  std::vector<Value> firsts;
  for (const char* order : {"orders", "id", "rating"}) {
    SCOPED_TRACE(order);
    EXPECT_EQ(data(list + "&order=" + order + "&offset=0&limit=20").size(), 20u);
    EXPECT_EQ(data(list + "&order=" + order + "&offset=20&limit=20").size(), 20u);
    // A third page at offset 40 holding at least 5 titles means the first channel has at least 45
    // titles.
    EXPECT_GE(data(list + "&order=" + order + "&offset=40&limit=20").size(), 5u);
    // The first page is fetched again only to take its first title for comparing the orders.
    firsts.push_back(data(list + "&order=" + order + "&offset=0&limit=20")[0]);
  }
  EXPECT_NE(firsts[0], firsts[1]);
  EXPECT_NE(firsts[0], firsts[2]);

  // The query is percent-encoded UTF-8, and suggestions match at the start of a title.
  const Value suggestions = data("/ac.php?q=%E9%9D%92");
  ASSERT_FALSE(suggestions.empty());
  EXPECT_TRUE(suggestions[0].get<std::string>().starts_with("青"));
  // %20 is a space, so this searches for t F, which matches inside Night Ferry without regard to
  // case.
  const Value spaced = data("/search.php?q=t%20F");
  ASSERT_EQ(spaced.size(), 1u);
  EXPECT_EQ(spaced[0]["title"], "Night Ferry");
  EXPECT_FALSE(data("/search.php?q=%E4%B9%8B%E5%A4%8F").empty()) << "之夏";
}

// A catalog of our own: one script, a poster under files/, and a file that is neither.
class BackendCatalogTest : public ::testing::Test {
 protected:
  void write(const fs::path& relative, const std::string& bytes) {
    fs::create_directories((catalog / relative).parent_path());
    std::ofstream(catalog / relative, std::ios::binary) << bytes;
  }

  void load() {
    // The count is 2 because notes.txt is neither a script nor under files/, so it adds nothing.
    EXPECT_EQ(BackendCatalog::load(catalog, server), 2u);
    server.start();
  }

  TempHome home;
  const fs::path catalog = home.root() / "catalog";
  // A fixed key of the tests' own, used again below to decipher the replies.
  BackendServer server{"k7%mq2Lr"};
};

TEST_F(BackendCatalogTest, AnswersItsScriptsAndFilesAndNothingElse) {
  write("a.php.json", R"({"list": [1, 2]})");
  write("files/posters/p1.jpg", "0123456789");
  write("notes.txt", "not a script");
  load();

  // a.php.json answers at /a.php whatever the query is, with the file's JSON as data and status
  // 200.
  EXPECT_EQ(decipheredEnvelope(RawHttp::get(server.port(), "/a.php?x=1"), "k7%mq2Lr"),
            Value::parse(R"({"status": 200, "data": {"list": [1, 2]}})"));
  const std::string poster = RawHttp::get(server.port(), "/files/posters/p1.jpg");
  EXPECT_EQ(RawHttp::statusOf(poster), 200);
  EXPECT_EQ(RawHttp::bodyOf(poster), "0123456789");
  EXPECT_NE(poster.find("Content-Type: image/jpeg"), std::string::npos);

  // Each target gives 404: an unknown script, the script's own file name, a file outside files/, a
  // folder, a path climbing with .., and the poster without its files/ prefix.
  for (const char* target :
       {"/b.php", "/a.php.json", "/notes.txt", "/files/posters", "/files/../a.php.json", "/posters/p1.jpg"}) {
    EXPECT_EQ(RawHttp::statusOf(RawHttp::get(server.port(), target)), 404) << target;
  }
}

TEST_F(BackendCatalogTest, AScriptFolderAnswersPerIdAndA404EnvelopeForAnotherId) {
  write("detail.php/7.json", R"({"title": "seven"})");
  write("detail.php/8.json", R"({"title": "eight"})");
  write("other.php/7.json", R"({"title": "other seven"})");
  write("titles/titles.json",
        R"([{"id": "7", "channel": "c", "title": "Sea"}, {"id": "6", "channel": "c", "title": "Sky"}])");
  EXPECT_EQ(BackendCatalog::load(catalog, server), 3u + 3u) << "three files, three scripts of the titles";
  server.start();
  struct Case {
    const char* target;
    const char* expected;
  };
  // A script folder picks its file by the id parameter wherever that parameter sits in the query.
  // An unknown or missing id gives a 404 envelope, and other.php does not fall back to the titles,
  // so its id 6 is also 404.
  for (const Case& c : {Case{"/detail.php?id=7&mp=1", R"({"status": 200, "data": {"title": "seven"}})"},
                        Case{"/detail.php?v=1&id=8", R"({"status": 200, "data": {"title": "eight"}})"},
                        Case{"/detail.php?id=9", R"({"status": 404, "data": null})"},
                        Case{"/detail.php", R"({"status": 404, "data": null})"},
                        Case{"/other.php?id=6", R"({"status": 404, "data": null})"}}) {
    EXPECT_EQ(decipheredEnvelope(RawHttp::get(server.port(), c.target), "k7%mq2Lr"), Value::parse(c.expected))
        << c.target;
  }
  // A title of the catalog without a file of its own still opens.
  const Value sky = decipheredEnvelope(RawHttp::get(server.port(), "/detail.php?id=6"), "k7%mq2Lr");
  EXPECT_EQ(sky["status"], 200);
  EXPECT_EQ(sky["data"]["title"], "Sky");
}

TEST_F(BackendCatalogTest, MediaAreServedUnderTheirOwnPath) {
  write("media/hls/index.m3u8", "#EXTM3U\n");
  // One media file counts, and a missing media folder throws instead of loading nothing.
  EXPECT_EQ(BackendCatalog::loadMedia(catalog / "media", server), 1u);
  server.start();
  EXPECT_EQ(RawHttp::bodyOf(RawHttp::get(server.port(), "/media/hls/index.m3u8")), "#EXTM3U\n");
  EXPECT_THROW(BackendCatalog::loadMedia(catalog / "none", server), std::runtime_error);
}

TEST_F(BackendCatalogTest, ServesAStaticFileFromARangeStart) {
  write("a.php.json", "{}");
  write("files/posters/p1.jpg", "0123456789");
  load();

  // A raw request with an open-ended range starting at byte 4.
  const std::string reply = RawHttp::exchange(
      server.port(),
      "GET /files/posters/p1.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=4-\r\nConnection: close\r\n\r\n");
  // 206 with the last six of the ten bytes, positions 4 to 9.
  EXPECT_EQ(RawHttp::statusOf(reply), 206);
  EXPECT_EQ(RawHttp::bodyOf(reply), "456789");
  EXPECT_NE(reply.find("Content-Range: bytes 4-9/10"), std::string::npos);
}

TEST_F(BackendCatalogTest, HostMarksBecomeTheServersHostAndTheTitlesAnswerTheirScripts) {
  write("a.php.json", R"({"icon": "http://{host}/files/a.png"})");
  write("files/a.png", "png{host}");
  write("files/sniff/stream.m3u8", "#EXTM3U\nhttp://{host}/files/sniff/s0.ts\n");
  write("titles/titles.json", R"([{"id": "1", "channel": "c", "title": "Sea", "poster": "http://{host}/p.png"}])");
  // Three files plus the three scripts that the titles add, as in the script-folder test.
  EXPECT_EQ(BackendCatalog::load(catalog, server), 6u);
  server.start();
  const auto body = [&](const std::string& target) { return RawHttp::bodyOf(RawHttp::get(server.port(), target)); };
  EXPECT_EQ(body("/files/sniff/stream.m3u8"), "#EXTM3U\nhttp://" + server.host() + "/files/sniff/s0.ts\n");
  EXPECT_EQ(body("/files/a.png"), "png{host}") << "a picture's bytes stay as they are";

  const auto data = [&](const std::string& target) {
    return decipheredEnvelope(RawHttp::get(server.port(), target), "k7%mq2Lr").value("data", Value());
  };
  EXPECT_EQ(data("/a.php"), Value({{"icon", "http://" + server.host() + "/files/a.png"}}));
  const Value page = data("/list.php?channel=c&order=rating&offset=0&limit=20");
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0]["poster"], "http://" + server.host() + "/p.png");
  EXPECT_EQ(data("/ac.php?q=S"), Value::array({"Sea"}));
  EXPECT_EQ(data("/search.php?q=ea").size(), 1u);
  EXPECT_EQ(data("/list.php?channel=c&offset=x&limit=-1").size(), 1u) << "odd numbers fall back to the defaults";
}

TEST_F(BackendCatalogTest, AScriptThatIsNotJsonStopsTheLoadNamingTheFile) {
  write("broken.php.json", R"({"status": )");
  try {
    BackendCatalog::load(catalog, server);
    FAIL() << "a broken script file was loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("broken.php.json"), std::string::npos) << error.what();
  }
  // A catalog folder that does not exist also throws.
  EXPECT_THROW(BackendCatalog::load(home.root() / "no-such-catalog", server), std::runtime_error);
}

}  // namespace
