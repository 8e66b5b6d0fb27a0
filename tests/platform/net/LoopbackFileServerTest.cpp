#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/LoopbackFileServer.h"
#include "support/RawHttp.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class LoopbackFileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::setCurrent(nullptr);
    RunLoop::main().reset();
    root = home.documents() / "http";
    writeFile(root / "site" / "42" / "1" / "playlist.m3u8", "#EXTM3U\n");
    writeFile(home.documents() / "secret.txt", "SECRET");
    server.setPort(0);
    server.setDocumentRoot(root);
    ASSERT_TRUE(server.start());
  }

  TempHome home;
  std::filesystem::path root;
  LoopbackFileServer server;
};

TEST_F(LoopbackFileServerTest, ServesFilesByPathWithRanges) {
  const std::string segment(100000, 'x');
  writeFile(root / "site" / "42" / "1" / "abc.ts", segment.substr(0, 500) + std::string(99500, 'y'));

  const std::string whole = RawHttp::get(server.listeningPort(), "/site/42/1/playlist.m3u8");
  EXPECT_EQ(RawHttp::statusOf(whole), 200);
  EXPECT_EQ(RawHttp::bodyOf(whole), "#EXTM3U\n");

  const std::string ranged = RawHttp::exchange(server.listeningPort(),
                                               "GET /site/42/1/abc.ts HTTP/1.1\r\nHost: x\r\nRange: bytes=498-501\r\n"
                                               "Connection: close\r\n\r\n");
  EXPECT_EQ(RawHttp::statusOf(ranged), 206);
  EXPECT_EQ(RawHttp::bodyOf(ranged), "xxyy");
  EXPECT_NE(ranged.find("Content-Range: bytes 498-501/100000"), std::string::npos);

  EXPECT_EQ(RawHttp::statusOf(RawHttp::get(server.listeningPort(), "/site/42/1/missing.ts")), 404);
  EXPECT_EQ(RawHttp::statusOf(RawHttp::get(server.listeningPort(), "/site/42/1")), 404) << "a folder is no file";
}

TEST_F(LoopbackFileServerTest, RefusesEveryPathThatLeavesTheRoot) {
  std::filesystem::create_symlink(home.documents() / "secret.txt", root / "link.txt");
  std::filesystem::create_directory_symlink(home.documents(), root / "up");
  for (const std::string target : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/site/../../secret.txt",
                                   "/site/%2e%2e/%2e%2e/secret.txt", "//secret.txt", "/link.txt", "/up/secret.txt",
                                   "/..%2fsecret.txt", "/site/42/1/playlist.m3u8%00.ts"}) {
    const std::string reply = RawHttp::get(server.listeningPort(), target);
    EXPECT_EQ(reply.find("SECRET"), std::string::npos) << target;
    EXPECT_NE(RawHttp::statusOf(reply), 200) << target;
  }
}

TEST_F(LoopbackFileServerTest, AFileReplacedWhileItIsReadIsServedWhole) {
  const auto path = root / "site" / "42" / "1" / "big.ts";
  const std::string before(8 * 1024 * 1024, 'a');
  writeFile(path, before);

  auto request = HttpRequest::requestWithURL("http://127.0.0.1:" + std::to_string(server.listeningPort()) + "/site/42/1/big.ts");
  bool replaced = false;
  bool ended = false;
  request->setBytesReceivedHandler([&](HttpRequest&, int64_t) {
    if (replaced) return;
    replaced = true;
    writeFile(path.string() + ".new", std::string(before.size(), 'b'));
    std::filesystem::rename(path.string() + ".new", path);
  });
  request->setFinishedHandler([&](HttpRequest&) { ended = true; });
  request->setFailedHandler([&](HttpRequest&) { ended = true; });
  request->startAsynchronous();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return ended; }, 15s));
  ASSERT_TRUE(replaced);
  EXPECT_EQ(request->responseData().size(), before.size());
  EXPECT_TRUE(request->responseData() == before);
}

TEST_F(LoopbackFileServerTest, ListensOnLoopbackOnly) {
  // Every listening socket of this port, IPv4 and IPv6, must be 127.0.0.1.
  std::ostringstream portHex;
  portHex << std::uppercase << std::hex << server.listeningPort();
  std::string port = portHex.str();
  port.insert(0, 4 - port.size(), '0');
  int listening = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream file(table);
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (state != "0A" || local.substr(local.find(':') + 1) != port) continue;
      ++listening;
      EXPECT_EQ(local, "0100007F:" + port) << table;
    }
  }
  EXPECT_EQ(listening, 1);
}

TEST_F(LoopbackFileServerTest, ABusyPortIsReportedAndStopFreesThePort) {
  LoopbackFileServer second;
  second.setPort(server.listeningPort());
  second.setDocumentRoot(root);
  std::optional<NSError> error;
  EXPECT_FALSE(second.start(&error));
  EXPECT_TRUE(error.has_value());

  const int port = server.listeningPort();
  server.stop();
  EXPECT_FALSE(server.isRunning());
  LoopbackFileServer third;
  third.setPort(port);
  third.setDocumentRoot(root);
  EXPECT_TRUE(third.start());
}

}  // namespace
