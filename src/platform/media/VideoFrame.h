#pragma once

// What is known of a decoded picture: nothing is rendered, so its size and presentation time are
// all the player layer keeps.
struct VideoFrame {
  int width = 0;
  int height = 0;
  double time = 0;  // seconds from the start of the stream
};
