#pragma once

// What is known of a decoded picture for the text dump and the player's logic: its size and
// presentation time. Its pixels, made for the surface that draws them, are a VideoPicture.
struct VideoFrame {
  int width = 0;
  int height = 0;
  double time = 0;  // seconds from the start of the stream
};
