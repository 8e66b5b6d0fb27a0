#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browse/DetailInfoView.h"
#include "browse/DetailViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/ViewDriver.h"
#include "support/ScreenHarness.h"

// One detail screen on the fake backend: replies of the detail script built from small pieces.
class DetailFixture : public ::testing::Test {
 protected:
  static Value episode(const std::string& id, uint64_t number, Value extra = Value::object());
  static Value group(int64_t min, int64_t max, const Value& episodes);
  // Episodes first..last of one source's group.
  static Value episodes(uint64_t first, uint64_t last);
  // A series with two sources: "a" with the groups 1-50 and 51-60, "b" with one group of 3.
  static Value seriesData();

  // A person taps the source button or range tab with the title.
  static void tapTitled(DetailViewController& screen, const std::string& title);

  void reply(const Value& data) { harness.server().setEnvelope("/detail.php", data); }
  // The playlist address of a slow HLS episode served under the name: it stays unfinished for a
  // test's length.
  std::string serveEpisode(const std::string& name);
  // Waits until the download manager's add queue has run every add.
  void settleAdds();
  // Opens the screen for the title and waits for its reply (or failure) to land.
  std::shared_ptr<DetailViewController> open(const std::string& vid = "7");
  bool loaded();
  void settle();

  // The screen's views as a person finds them.
  template <class View>
  std::shared_ptr<View> find() const {
    return ViewDriver(detail->view()).find<View>();
  }
  std::shared_ptr<UICollectionView> grid() const { return find<UICollectionView>(); }
  const TitleDetailState& state() const { return *detail->state(); }

  ScreenHarness harness;
  std::shared_ptr<DetailViewController> detail;
};
