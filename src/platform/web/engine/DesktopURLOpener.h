#pragma once

#include <string>

// Opens an address with the desktop's default handler for it (GIO's: the browser for a web page),
// on the GTK thread; nothing without a display. Failures are logged.
class DesktopURLOpener {
 public:
  static void open(const std::string& url);
};
