#pragma once

#include <functional>
#include <future>
#include <memory>
#include <thread>

// The one thread of the process that runs GTK and the web engine: every GTK and WebKit call
// happens there. It starts on first use, opens the display that the environment names (GTK's
// broadway backend or an X server) and runs GLib's default main context for the life of the
// process; it is never stopped or restarted. Without a display it is unavailable and posted work
// is dropped.
class GtkThread {
 public:
  // The process's thread, started on the first call; waits until it has opened its display.
  static GtkThread& shared();

  bool available() const { return available_; }
  // Any thread: runs the work on the GTK thread, later, in posting order.
  void post(std::function<void()> work);

 private:
  GtkThread();
  void run(std::promise<bool> opened);

  bool available_ = false;
  std::thread thread_;
};
