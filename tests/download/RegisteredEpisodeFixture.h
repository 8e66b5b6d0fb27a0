#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "download/SegmentBatch.h"
#include "support/FileText.h"
#include "support/TempHome.h"

// An episode of three registered segments in a fresh app home, its local playlist in pending form
// and no segment file written: what the engine has made when the first segment arrives.
class RegisteredEpisodeFixture : public ::testing::Test {
 protected:
  static constexpr const char* kVideoKey = "0123456789abcdef0123456789abcdef";

  void SetUp() override;
  void TearDown() override;

  // Each segment row's status, in order.
  std::vector<int64_t> statuses() const;
  std::string playlist() const;

  TempHome home;
  SegmentBatch::Episode episode{kVideoKey, {}, "site", "42", "1"};
  std::vector<SegmentBatch::Segment> segments;
};
