/*
 * Runs a LoopbackFileServer on a free port over a temporary documents folder, and drives it with
 * raw HTTP bytes, with HttpRequest and through the kernel's socket tables. The fixture writes a
 * playlist under the root and a secret file beside the root, outside it, so every escape attempt
 * has something to find. The tests check file lookup and percent-decoding, Range handling down to
 * exact headers, and refusal of paths that leave the root. They also cover stalled and slow
 * clients, a file swapped mid-read, the loopback-only bind and port release. SlowReaderTest adds a
 * 12 MB file whose bytes depend on their offset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/LoopbackFileServer.h"
#include "support/HangGuard.h"
#include "support/RawConnection.h"
#include "support/RawHttp.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Missing parent folders are created first, so a test can write at any depth below the root in one
// call; the stream is binary, so the bytes land unchanged.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A request as a player's HTTP client would send it, with a Range header unless `range` is empty.
std::string requestFor(const std::string& target, const std::string& range, const std::string& method = "GET") {
  const std::string rangeLine = range.empty() ? "" : "Range: " + range + "\r\n";
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + rangeLine + "Connection: close\r\n\r\n";
}

class LoopbackFileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process-wide clock and main run loop are reset before the server starts, so nothing an
    // earlier test left on them reaches this one.
    Clock::setCurrent(nullptr);
    RunLoop::main().reset();
    root = home.documents() / "http";
    writeFile(root / "site" / "42" / "1" / "playlist.m3u8", "#EXTM3U\n");
    writeFile(home.documents() / "secret.txt", "SECRET");
    // Port 0 lets the system choose a free port, so tests always ask listeningPort() and never
    // assume a number.
    server.setPort(0);
    server.setDocumentRoot(root);
    // A fatal failure here ends the test before its body sends any request.
    ASSERT_TRUE(server.start());
  }

  TempHome home;
  std::filesystem::path root;
  LoopbackFileServer server;
};

TEST_F(LoopbackFileServerTest, ServesFilesByPathWithRanges) {
  const std::string segment(100000, 'x');
  // The first 500 bytes are 'x' and the rest 'y', so bytes 498-501 span the change: 498 and 499
  // give "xx", and 500 and 501 give "yy".
  writeFile(root / "site" / "42" / "1" / "abc.ts", segment.substr(0, 500) + std::string(99500, 'y'));

  const std::string whole = RawHttp::get(server.listeningPort(), "/site/42/1/playlist.m3u8");
  EXPECT_EQ(RawHttp::statusOf(whole), 200);
  EXPECT_EQ(RawHttp::bodyOf(whole), "#EXTM3U\n");

  const std::string ranged = RawHttp::exchange(server.listeningPort(),
                                               "GET /site/42/1/abc.ts HTTP/1.1\r\nHost: x\r\nRange: bytes=498-501\r\n"
                                               "Connection: close\r\n\r\n");
  EXPECT_EQ(RawHttp::statusOf(ranged), 206);
  EXPECT_EQ(RawHttp::bodyOf(ranged), "xxyy");
  // The number after the slash is the file's full size, 100000, not the length of the range.
  EXPECT_NE(ranged.find("Content-Range: bytes 498-501/100000"), std::string::npos);

  EXPECT_EQ(RawHttp::statusOf(RawHttp::get(server.listeningPort(), "/site/42/1/missing.ts")), 404);
  EXPECT_EQ(RawHttp::statusOf(RawHttp::get(server.listeningPort(), "/site/42/1")), 404) << "a folder is no file";
}

TEST_F(LoopbackFileServerTest, RefusesEveryPathThatLeavesTheRoot) {
  // Both symlinks lie inside the root but point outside it, so /link.txt and /up/secret.txt must
  // be refused although their names sit under the root.
  std::filesystem::create_symlink(home.documents() / "secret.txt", root / "link.txt");
  std::filesystem::create_directory_symlink(home.documents(), root / "up");
  // Each target spells a way out differently: plain and percent-encoded dots in either case,
  // encoded slashes, a doubled slash, a NUL byte cutting the name, and a doubly encoded "..".
  for (const std::string target : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/secret.txt", "/site/../../secret.txt",
                                   "/site/%2e%2e/%2e%2e/secret.txt", "//secret.txt", "/link.txt", "/up/secret.txt",
                                   "/..%2fsecret.txt", "/site/42/1/playlist.m3u8%00.ts", "/site%2F..%2F..%2Fsecret.txt",
                                   "/%2E%2e%2Fsecret.txt", "/%2F%2E%2E%2Fsecret.txt", "/%2e%2e", "/%2F", "/%00",
                                   "/site/42/1%00/playlist.m3u8", "/%252e%252e/secret.txt"}) {
    // A Range header httplib cannot parse takes another way to the file; it is checked the same.
    for (const std::string range : {"", "bytes=0-2", "bytes=x"}) {
      const std::string reply = RawHttp::exchange(server.listeningPort(), requestFor(target, range));
      EXPECT_EQ(reply.find("SECRET"), std::string::npos) << target << " " << range;
      // Both checks must hold, so a reply with no secret bytes but a 2xx status still fails.
      EXPECT_GE(RawHttp::statusOf(reply), 400) << target << " " << range;
    }
  }
}

// Folder names hold what the backend sent; the address names them percent-encoded, once.
TEST_F(LoopbackFileServerTest, ServesAPercentEncodedPathByTheNamesItEncodes) {
  // The folder names hold a space, '#' and '?', and each of these must arrive percent-encoded to
  // be read as part of the path.
  writeFile(root / "a b#c?d" / "id 7" / "3" / "abc.ts", "encoded");
  writeFile(root / "%2e%2e" / "abc.ts", "literal");
  const int port = server.listeningPort();

  const std::string reply = RawHttp::get(port, "/a%20b%23c%3Fd/id%207/3/abc.ts");
  EXPECT_EQ(RawHttp::statusOf(reply), 200);
  EXPECT_EQ(RawHttp::bodyOf(reply), "encoded");
  // One decoding of "%252e%252e" gives the folder literally named "%2e%2e" written above; a second
  // decoding would give ".." and point outside the root.
  EXPECT_EQ(RawHttp::bodyOf(RawHttp::get(port, "/%252e%252e/abc.ts")), "literal") << "decoded once, never twice";
}

TEST_F(LoopbackFileServerTest, AnswersEachRangeAsItsFileAllows) {
  std::string hundred;
  // Byte i is the digit i % 10, so any slice of the file shows where it came from.
  for (int i = 0; i < 10; ++i) hundred += "0123456789";
  writeFile(root / "site" / "42" / "1" / "hundred.ts", hundred);
  writeFile(root / "site" / "42" / "1" / "empty.ts", "");
  struct Case {
    std::string target;
    std::string range;
    int status;
    std::string contentRange;
    std::string body;
  };
  const std::string file = "/site/42/1/hundred.ts";
  const std::string empty = "/site/42/1/empty.ts";
  const std::vector<Case> cases = {
      {file, "bytes=10-19", 206, "bytes 10-19/100", hundred.substr(10, 10)},
      {file, "bytes=50-500", 206, "bytes 50-99/100", hundred.substr(50)},
      {file, "bytes=-10", 206, "bytes 90-99/100", hundred.substr(90)},
      {file, "bytes=-500", 206, "bytes 0-99/100", hundred},
      {file, "bytes=0-9,5-19", 206, "bytes 0-19/100", hundred.substr(0, 20)},
      {file, "BYTES=10-19 ,", 206, "bytes 10-19/100", hundred.substr(10, 10)},
      {file, "bytes=100-", 416, "bytes */100", ""},
      {file, "bytes=200-300", 416, "bytes */100", ""},
      {file, "bytes=99999999999999999999-", 416, "bytes */100", ""},
      {file, "bytes=-0", 416, "bytes */100", ""},
      {empty, "bytes=0-", 416, "bytes */0", ""},
      {empty, "", 200, "", ""},
      // Malformed: ignored, the whole file is served.
      {file, "bytes=abc", 200, "", hundred},
      {file, "bytes=5-3", 200, "", hundred},
      {file, "bytes=0-1,5-3", 200, "", hundred},
      {file, "bytes=-", 200, "", hundred},
      {file, "bytes=", 200, "", hundred},
      {file, "items=0-1", 200, "", hundred},
  };
  for (const Case& c : cases) {
    const std::string reply = RawHttp::exchange(server.listeningPort(), requestFor(c.target, c.range));
    const std::string label = c.target + " " + c.range;
    EXPECT_EQ(RawHttp::statusOf(reply), c.status) << label;
    EXPECT_EQ(RawHttp::headerOf(reply, "Content-Range"), c.contentRange) << label;
    // Content-Length must match the body in every case, which is 0 for each 416 and for the empty
    // file.
    EXPECT_EQ(RawHttp::headerOf(reply, "Content-Length"), std::to_string(c.body.size())) << label;
    EXPECT_EQ(RawHttp::bodyOf(reply), c.body) << label;
  }
}

TEST_F(LoopbackFileServerTest, SeveralRangesComeAsMultipartByteRanges) {
  writeFile(root / "site" / "42" / "1" / "abc.ts", "abcdefghij");
  // The ranges are asked for out of order, and the reply must list them ascending, 0-1 before 8-9.
  const std::string reply = RawHttp::exchange(server.listeningPort(), requestFor("/site/42/1/abc.ts", "bytes=8-,0-1"));
  EXPECT_EQ(RawHttp::statusOf(reply), 206);
  const std::string type = RawHttp::headerOf(reply, "Content-Type");
  const std::string prefix = "multipart/byteranges; boundary=";
  // rfind at position 0 returning 0 means the header starts with the prefix; what follows it is
  // the boundary.
  ASSERT_EQ(type.rfind(prefix, 0), 0u) << type;
  // Each part opens with "--" and the boundary, and the body closes with that delimiter followed
  // by "--".
  const std::string delimiter = "--" + type.substr(prefix.size());
  const std::string partHead = "\r\nContent-Type: video/mp2t\r\nContent-Range: bytes ";
  EXPECT_EQ(RawHttp::bodyOf(reply), delimiter + partHead + "0-1/10\r\n\r\nab\r\n" + delimiter + partHead +
                                        "8-9/10\r\n\r\nij\r\n" + delimiter + "--\r\n");
}

TEST_F(LoopbackFileServerTest, HundredsOfOverlappingRangesNeverMakeABodyLargerThanTheFile) {
  const std::string segment(2 * 1024 * 1024, 's');
  writeFile(root / "site" / "42" / "1" / "big.ts", segment);
  std::string range = "bytes=0-" + std::to_string(segment.size() - 1);
  // There are 700 copies of the whole-file range; served one by one they would make 700 × 2 MiB,
  // about 1.4 GB. 700 is far above RangeHeader::kMaxRanges, so the header counts as overlong:
  // status 200 and exactly the file's bytes are expected.
  for (int i = 1; i < 700; ++i) range += ",0-" + std::to_string(segment.size() - 1);

  // The length is asked first without a body, so that a wrong answer is not 1.4 GB to read.
  const std::string head = RawHttp::exchange(server.listeningPort(), requestFor("/site/42/1/big.ts", range, "HEAD"));
  // These ASSERTs stop the test before the GET if the HEAD already shows a wrong status or length.
  ASSERT_EQ(RawHttp::statusOf(head), 200);
  ASSERT_EQ(RawHttp::headerOf(head, "Content-Length"), std::to_string(segment.size()));

  const std::string reply = RawHttp::exchange(server.listeningPort(), requestFor("/site/42/1/big.ts", range));
  EXPECT_EQ(RawHttp::statusOf(reply), 200);
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing two megabytes of values.
  EXPECT_TRUE(RawHttp::bodyOf(reply) == segment);
}

TEST_F(LoopbackFileServerTest, StalledRequestsHoldUpNoOtherAndAreClosedAfterTheirTimeOut) {
  // More stalled connections than httplib has workers by default, each stopped inside its
  // request line; the server must answer a whole request while they all still wait.
  std::vector<std::unique_ptr<RawConnection>> stalled;
  // Sixteen connections each send part of a request line with no line end, so none of them can
  // ever be parsed.
  for (int i = 0; i < 16; ++i) {
    stalled.push_back(std::make_unique<RawConnection>(server.listeningPort()));
    ASSERT_TRUE(stalled.back()->send("GET /site/42/1/play"));
  }

  const std::string reply = RawHttp::get(server.listeningPort(), "/site/42/1/playlist.m3u8");
  EXPECT_EQ(RawHttp::statusOf(reply), 200);
  EXPECT_EQ(RawHttp::bodyOf(reply), "#EXTM3U\n");
  for (const auto& connection : stalled) {
    // A zero wait only looks at what has already arrived. No connection may be closed yet, which
    // shows the 200 above came while all sixteen were still held open.
    connection->receiveUntilClosed(0ms);
    EXPECT_FALSE(connection->closedByServer()) << "answered only after the stalled ones were dropped";
  }

  for (const auto& connection : stalled) {
    // Waiting at most kHangGuard, each connection must end with no reply bytes and be closed from
    // the server side.
    EXPECT_EQ(connection->receiveUntilClosed(kHangGuard), "");
    EXPECT_TRUE(connection->closedByServer());
  }
}

// A file larger than the server's socket can hold (4 MB at most) and the reader's small window
// together: once the reader stops taking bytes, the server's write waits.
class SlowReaderTest : public LoopbackFileServerTest {
 protected:
  // 12 MB is more than the server's socket can hold, so the server's write must block once the
  // reader stops reading.
  static constexpr size_t kFileBytes = 12 * 1024 * 1024;
  static constexpr size_t kFirstBytes = 1024 * 1024;

  struct Reader {
    std::unique_ptr<RawConnection> connection;
    std::string received;
  };

  void SetUp() override {
    LoopbackFileServerTest::SetUp();
    movie.resize(kFileBytes);
    // Each byte is computed from its offset, so the final comparison catches bytes that are lost,
    // repeated or out of order, not only a wrong length.
    for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
    writeFile(root / "site" / "42" / "1" / "movie.mp4", movie);
  }
  // A reader that has asked for the file and taken its first megabyte, headers included.
  Reader startReading(int port) {
    // The second argument is the 16 KB window the class comment describes.
    Reader reader{std::make_unique<RawConnection>(port, 16 * 1024), ""};
    EXPECT_TRUE(reader.connection->send(requestFor("/site/42/1/movie.mp4", "")));
    // Exactly kFirstBytes are taken, headers included, and then the reader stops reading.
    reader.received = reader.connection->receive(kFirstBytes, kHangGuard);
    EXPECT_EQ(reader.received.size(), kFirstBytes);
    return reader;
  }

  std::string movie;
};

TEST_F(SlowReaderTest, AReaderThatPausesLongerThanAWriteWasOnceGivenStillGetsTheWholeFile) {
  Reader reader = startReading(server.listeningPort());
  // The reader's own pause is what is tried here, not a wait for something: a paused player, longer
  // than the 5 s a blocked write was given before it was cut.
  std::this_thread::sleep_for(6s);
  // Reading resumes until the server closes the connection, and the whole body must then equal the
  // file.
  reader.received += reader.connection->receiveUntilClosed(kHangGuard);
  EXPECT_TRUE(reader.connection->closedByServer());
  EXPECT_EQ(RawHttp::statusOf(reader.received), 200);
  const std::string body = RawHttp::bodyOf(reader.received);
  EXPECT_EQ(body.size(), kFileBytes);
  EXPECT_TRUE(body == movie);
}

TEST_F(SlowReaderTest, AReaderThatGoesAwayFreesItsWorkerAtOnce) {
  // More readers than the server has workers, each leaving with most of the file unsent; with the
  // long write time-out a worker they held would stay held for minutes.
  for (int i = 0; i < 40; ++i) startReading(server.listeningPort());
  // This request only succeeds if the workers those readers held have been freed.
  const std::string reply = RawHttp::get(server.listeningPort(), "/site/42/1/playlist.m3u8");
  EXPECT_EQ(RawHttp::statusOf(reply), 200);
}

TEST_F(SlowReaderTest, AReaderThatNeverComesBackIsCutAfterTheWriteTimeOut) {
  LoopbackFileServer impatient;
  impatient.setPort(0);
  impatient.setDocumentRoot(root);
  // 300 ms is well below the one-second pause that follows.
  impatient.setWriteTimeout(300ms);
  ASSERT_TRUE(impatient.start());
  Reader reader = startReading(impatient.listeningPort());
  // As above, the reader's pause: longer than this server's write time-out.
  std::this_thread::sleep_for(1s);
  reader.received += reader.connection->receiveUntilClosed(kHangGuard);
  EXPECT_TRUE(reader.connection->closedByServer());
  // received includes the headers, so a total below kFileBytes means the body was cut short.
  EXPECT_LT(reader.received.size(), kFileBytes);
}

TEST_F(LoopbackFileServerTest, AFileReplacedWhileItIsReadIsServedWhole) {
  const auto path = root / "site" / "42" / "1" / "big.ts";
  const std::string before(8 * 1024 * 1024, 'a');
  writeFile(path, before);

  auto request = HttpRequest::requestWithURL("http://127.0.0.1:" + std::to_string(server.listeningPort()) + "/site/42/1/big.ts");
  bool replaced = false;
  bool ended = false;
  // The handler runs as bytes arrive. The flag makes the file be replaced only once, after the
  // first chunk, while the server is still sending.
  request->setBytesReceivedHandler([&](HttpRequest&, int64_t) {
    if (replaced) return;
    replaced = true;
    writeFile(path.string() + ".new", std::string(before.size(), 'b'));
    // The rename swaps the new file in under the same name in one step. The served bytes must
    // still be all 'a', the file as it was when the request began, with no 'b' mixed in.
    std::filesystem::rename(path.string() + ".new", path);
  });
  request->setFinishedHandler([&](HttpRequest&) { ended = true; });
  request->setFailedHandler([&](HttpRequest&) { ended = true; });
  request->startAsynchronous();
  // Either finishing or failing ends the wait, and kHangGuard bounds it, so a stuck request fails
  // the test instead of hanging it.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return ended; }, kHangGuard));
  ASSERT_TRUE(replaced);
  EXPECT_EQ(request->responseData().size(), before.size());
  EXPECT_TRUE(request->responseData() == before);
}

TEST_F(LoopbackFileServerTest, ListensOnLoopbackOnly) {
  // Every listening socket of this port, IPv4 and IPv6, must be 127.0.0.1.
  std::ostringstream portHex;
  portHex << std::uppercase << std::hex << server.listeningPort();
  std::string port = portHex.str();
  // /proc/net/tcp prints the port as four uppercase hex digits, so port 80 becomes "0050" and port
  // 8080 becomes "1F90".
  port.insert(0, 4 - port.size(), '0');
  int listening = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream file(table);
    std::string line;
    // The first line of each table is a header row.
    std::getline(file, line);
    while (std::getline(file, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      // State "0A" marks a listening socket, and the port is the part of the local address after
      // the colon.
      if (state != "0A" || local.substr(local.find(':') + 1) != port) continue;
      ++listening;
      EXPECT_EQ(local, "0100007F:" + port) << table;
    }
  }
  // Exactly one listening socket must appear across both tables, so there can be no extra IPv6
  // listener.
  EXPECT_EQ(listening, 1);
}

TEST_F(LoopbackFileServerTest, ABusyPortIsReportedAndStopFreesThePort) {
  LoopbackFileServer second;
  second.setPort(server.listeningPort());
  second.setDocumentRoot(root);
  std::optional<NSError> error;
  // The fixture's server already holds this port, so start must fail and fill in the error.
  EXPECT_FALSE(second.start(&error));
  EXPECT_TRUE(error.has_value());

  // The port is read before stop, while listeningPort() still reports it.
  const int port = server.listeningPort();
  server.stop();
  EXPECT_FALSE(server.isRunning());
  LoopbackFileServer third;
  third.setPort(port);
  third.setDocumentRoot(root);
  // A successful start shows that stop released the port at once.
  EXPECT_TRUE(third.start());
}

}  // namespace
