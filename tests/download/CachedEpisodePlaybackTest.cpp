#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "CachedPlaybackFixture.h"
#include "core/store/SqliteHandle.h"
#include "support/FileText.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The text with each line that ends in LF replaced by what the edit makes of it (without its LF).
std::string everyLine(const std::string& text, const std::function<std::string(const std::string&)>& edit) {
  std::string out;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    out += edit(text.substr(start, end - start));
    start = end + 1;
  }
  return out + text.substr(start);
}

// An HLS set as ffmpeg writes it (four seconds of 25 frames a second with sound), with its
// playlist edited afterwards where a server would differ from ffmpeg.
struct HlsSet {
  std::string name;
  std::vector<std::string> options;  // ffmpeg's output options; "@name" is a file in the set's folder
  std::string playlist;              // the file the add is given
  std::function<std::string(const std::string&)> edit;
  bool plays;  // cached and played back; otherwise refused at the add
  long frames = 100;  // video frames the cached copy plays
};

// The sets are served from home/source by a second loopback server, the origin.
class CachedEpisodePlaybackTest : public CachedPlaybackTest {
 protected:
  void SetUp() override {
    CachedPlaybackTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    origin.setDocumentRoot(source);
    ASSERT_TRUE(origin.start());
  }

  void make(const HlsSet& set) {
    const auto folder = source / set.name;
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments = {"-v",        "error",
                                          "-f",        "lavfi",
                                          "-i",        "testsrc=duration=4:size=160x120:rate=25",
                                          "-f",        "lavfi",
                                          "-i",        "sine=frequency=440:duration=4",
                                          "-c:v",      "mpeg2video",
                                          "-g",        "25",
                                          "-c:a",      "mp2",
                                          "-f",        "hls",
                                          "-hls_time", "1"};
    for (const auto& option : set.options) {
      arguments.push_back(option.starts_with('@') ? (folder / option.substr(1)).string() : option);
    }
    std::string output;
    ASSERT_EQ(ffmpeg(arguments, output), 0) << output;
    if (!set.edit) return;
    const auto playlist = folder / set.playlist;
    writeFile(playlist, set.edit(readFile(playlist)));
  }

  std::string originUrl(const HlsSet& set) const {
    return "http://127.0.0.1:" + std::to_string(origin.listeningPort()) + "/" + set.name + "/" + set.playlist;
  }

  // Plays the address to its end as a player would, decoding every frame, and expects no error;
  // how many video frames were decoded.
  std::optional<long> framesPlayed(const std::string& url) {
    std::string output;
    const auto status =
        ffmpeg({"-v", "error", "-stats", "-i", url, "-fps_mode", "passthrough", "-f", "null", "-"}, output);
    EXPECT_EQ(status, 0) << output;
    // Progress lines end in CR; anything else is a complaint.
    std::replace(output.begin(), output.end(), '\r', '\n');
    std::optional<long> last;
    std::string complaints;
    const std::regex frames(R"(^frame=\s*(\d+))");
    everyLine(output, [&](const std::string& line) {
      std::smatch match;
      if (std::regex_search(line, match, frames)) {
        last = std::stol(match[1].str());
      } else if (!line.empty()) {
        complaints += line + "\n";
      }
      return std::string();
    });
    EXPECT_EQ(complaints, "") << url;
    return last;
  }

  LoopbackFileServer origin;
};

// Each set either caches and plays from the cache to its end, or is refused at the add with
// nothing left behind: never finished and unplayable. Folder names with a space, "#" and "?" play
// too, their loopback addresses percent-encoded.
TEST_F(CachedEpisodePlaybackTest, EachHlsSetCachesAndPlaysOrIsRefusedLeavingNothing) {
  const auto vod = [](std::vector<std::string> extra) {
    std::vector<std::string> options = {"-hls_playlist_type", "vod", "-hls_segment_filename", "@seg%d.ts"};
    options.insert(options.end(), extra.begin(), extra.end());
    options.push_back("@index.m3u8");
    return options;
  };
  const auto crlf = [](const std::string& text) {
    return everyLine(text, [](const std::string& line) { return line + "\r\n"; });
  };
  // A date and a blank line between each EXTINF line and its address.
  const auto tagged = [](const std::string& text) {
    return everyLine(text, [](const std::string& line) {
      return line + "\n" +
             (line.starts_with("#EXTINF:") ? "#EXT-X-PROGRAM-DATE-TIME:2026-01-01T00:00:00.000Z\n\n" : "");
    });
  };
  // A master of the one stream, with a blank line between each stream-info line and its address.
  const auto master = [](std::vector<std::string> extra) {
    std::vector<std::string> options = {"-hls_playlist_type", "vod", "-master_pl_name", "master.m3u8",
                                        "-hls_segment_filename", "@seg%d.ts"};
    options.insert(options.end(), extra.begin(), extra.end());
    options.push_back("@index.m3u8");
    return options;
  };
  const auto blankBeforeAddress = [](const std::string& text) {
    return everyLine(text, [](const std::string& line) {
      return line + "\n" + (line.starts_with("#EXT-X-STREAM-INF:") ? "\n" : "");
    });
  };
  // Subtitles in a playlist of their own, which the copy leaves out.
  const auto subtitled = [](const std::string& text) {
    return everyLine(text, [](const std::string& line) {
      if (!line.starts_with("#EXT-X-STREAM-INF:")) return line + "\n";
      return "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"en\",URI=\"subs/en.m3u8\"\n" + line +
             ",SUBTITLES=\"subs\"\n";
    });
  };
  // The key's address in the playlist, then the file ffmpeg reads it from.
  std::filesystem::create_directories(source / "aes");
  writeFile(source / "aes" / "k.key", "0123456789abcdef");
  writeFile(source / "aes" / "keyinfo", "k.key\n" + (source / "aes" / "k.key").string() + "\n");

  const HlsSet sets[] = {
      {"plain", vod({}), "index.m3u8", nullptr, true},
      {"crlf", vod({}), "index.m3u8", crlf, true},
      {"bom", vod({}), "index.m3u8", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }, true},
      {"tagged", vod({}), "index.m3u8", tagged, true},
      // Its last segment lasts 0.52 s.
      {"short", vod({"-t", "3.52"}), "index.m3u8", nullptr, true, 88},
      {"blank", master({}), "master.m3u8", blankBeforeAddress, true},
      {"subtitles", master({}), "master.m3u8", subtitled, true},
      {"fmp4",
       {"-hls_playlist_type", "vod", "-hls_segment_type", "fmp4", "-hls_segment_filename", "@seg%d.m4s", "@index.m3u8"},
       "index.m3u8",
       nullptr,
       false},
      {"aes", vod({"-hls_key_info_file", "@keyinfo"}), "index.m3u8", nullptr, false},
      {"ranges",
       {"-hls_playlist_type", "vod", "-hls_flags", "single_file", "@index.m3u8"},
       "index.m3u8",
       nullptr,
       false},
      {"audio",
       {"-map", "0:v", "-map", "1:a", "-hls_playlist_type", "vod", "-var_stream_map", "v:0,agroup:aud a:0,agroup:aud",
        "-master_pl_name", "master.m3u8", "-hls_segment_filename", "@seg_%v_%d.ts", "@index_%v.m3u8"},
       "master.m3u8",
       nullptr,
       false},
      {"live",
       {"-hls_list_size", "3", "-hls_flags", "omit_endlist", "-hls_segment_filename", "@seg%d.ts", "@index.m3u8"},
       "index.m3u8",
       nullptr,
       false},
  };
  for (const auto& set : sets) make(set);

  int number = 1;
  for (const auto& set : sets) {
    SCOPED_TRACE(set.name);
    const auto video = episode("a#b?" + set.name, originUrl(set), false, "my site", std::to_string(number++));
    const auto added = addAndWait(video);
    if (!set.plays) {
      ASSERT_TRUE(added.error);
      EXPECT_EQ(added.error->code(), 2);
      EXPECT_EQ(added.error->localizedDescription(), "该资源格式暂不支持缓存");
      EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*video)));
      EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(keyOf(*video)).empty());
      EXPECT_FALSE(std::filesystem::exists(folderOf(*video)));
      continue;
    }
    ASSERT_FALSE(added.error);
    ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
    const std::string local = readFile(folderOf(*video) / "playlist.m3u8");
    EXPECT_TRUE(local.starts_with("#EXTM3U"));
    EXPECT_EQ(local.find("CUSTOMER"), std::string::npos);
    const std::string cachedUrl = "http://127.0.0.1:" + std::to_string(cache.listeningPort()) + "/my%20site/a%23b%3F" +
                                  set.name + "/" + *video->number + "/playlist.m3u8";
    EXPECT_EQ(framesPlayed(cachedUrl), set.frames);
  }
  origin.stop();
}

}  // namespace
