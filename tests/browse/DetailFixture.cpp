/*
 * Builds the detail tests' data and drives the shared harness for them. episode, group, episodes
 * and seriesData compose the series reply: site "a" has groups of episodes 1–50 and 51–60, and
 * site "b" has episodes 1–3. open shows a fresh detail screen, and loaded and settle wait for its
 * video info and then past the grid height delay. serveEpisode publishes a two-segment VOD
 * playlist whose segments answer slowly, and settleAdds waits for the download add queue to drain.
 */
#include "DetailFixture.h"

#include "download/DownloadControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/ViewDriver.h"

void DetailFixture::tapTitled(DetailViewController& screen, const std::string& title) {
  for (const auto& found : ViewDriver(screen.view()).findByText(title)) {
    // Every matching button is tapped, not just the first; views that are not buttons are skipped.
    if (auto button = std::dynamic_pointer_cast<UIButton>(found)) button->touchUpInside();
  }
}

Value DetailFixture::episode(const std::string& id, uint64_t number, Value extra) {
  Value made = {{"id", id},
                {"title", "第" + std::to_string(number) + "集"},
                {"number", number},
                {"m3u8", "http://127.0.0.1:1/" + id + ".m3u8"},
                {"vodurl", "http://127.0.0.1:1/" + id + ".html"},
                {"vod_method", 0},
                {"allow_download", 1}};
  // Keys in extra override the defaults, e.g. "m3u8" or "allow_download".
  for (const auto& [key, value] : extra.items()) made[key] = value;
  return made;
}

Value DetailFixture::group(int64_t min, int64_t max, const Value& list) {
  return {{"min", min}, {"max", max}, {"submovies", list}};
}

Value DetailFixture::episodes(uint64_t first, uint64_t last) {
  Value list = Value::array();
  // Both ends are inclusive; if first is greater than last, the list is empty.
  for (uint64_t number = first; number <= last; ++number) list.push_back(episode("e" + std::to_string(number), number));
  return list;
}

Value DetailFixture::seriesData() {
  return {{"id", "7"},
          {"type", "anime"},
          {"title", "Series"},
          {"rating", "8.5"},
          {"rating_count", "120"},
          {"sites", {"a", "b"}},
          {"sitetotitle", {{"a", "Site A"}, {"b", "Site B"}}},
          {"submovies",
           {{"a", {group(1, 50, episodes(1, 50)), group(51, 60, episodes(51, 60))}},
            {"b", {group(1, 3, episodes(1, 3))}}}}};
}

std::shared_ptr<DetailViewController> DetailFixture::open(const std::string& vid) {
  detail = DetailViewController::create();
  detail->setVid(vid);
  harness.show(detail);
  return detail;
}

bool DetailFixture::loaded() {
  const bool done = harness.until([&] { return detail->state()->videoInfo() != nullptr; });
  // settle runs even when the wait timed out; the wait's result is returned afterwards.
  settle();
  return done;
}

void DetailFixture::settle() {
  // Advancing 0.5 past kGridHeightDelay lets the delayed grid resize run before the layout pass.
  harness.advance(DetailViewController::kGridHeightDelay + 0.5);
  harness.layout();
}

std::string DetailFixture::serveEpisode(const std::string& name) {
  std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-PLAYLIST-TYPE:VOD\n";
  for (const char* segment : {"0.ts", "1.ts"}) {
    FakeBackend::Reply slow;
    // Each segment is 4096 bytes delivered after a 2-second delay, which keeps transfers in flight
    // while tests check the queue.
    slow.body = std::string(4096, 's');
    slow.delaySeconds = 2;
    harness.server().setReply("/" + name + "/" + segment, slow);
    playlist += std::string("#EXTINF:10.0,\n") + segment + "\n";
  }
  // The end-list tag closes the playlist as complete VOD after both segments.
  harness.server().setText("/" + name + "/index.m3u8", playlist + "#EXT-X-ENDLIST\n");
  return harness.server().url("/" + name + "/index.m3u8");
}

void DetailFixture::settleAdds() {
  // The wait's result is ignored, so TearDown goes on even if the queue never drains.
  harness.until([] { return DownloadControl::sharedInstance()->addQueue().operationCount() == 0; });
}
