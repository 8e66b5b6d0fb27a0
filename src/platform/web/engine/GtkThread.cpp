#include "platform/web/engine/GtkThread.h"

#include <gtk/gtk.h>

#include "platform/foundation/NSLog.h"

namespace {

gboolean runPosted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void deletePosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

GtkThread& GtkThread::shared() {
  // Never destroyed: the thread runs until the process ends.
  static GtkThread* thread = new GtkThread();
  return *thread;
}

GtkThread::GtkThread() {
  std::promise<bool> opened;
  auto answer = opened.get_future();
  thread_ = std::thread(&GtkThread::run, this, std::move(opened));
  available_ = answer.get();
  thread_.detach();
}

void GtkThread::run(std::promise<bool> opened) {
  GMainContext* context = g_main_context_default();
  g_main_context_acquire(context);
  if (!gtk_init_check(nullptr, nullptr)) {
    NSLog("Web engine: no display (set GDK_BACKEND=broadway and BROADWAY_DISPLAY, or DISPLAY); web views load nothing");
    g_main_context_release(context);
    opened.set_value(false);
    return;
  }
  // A display that states no resolution (broadway's) leaves it at -1, and the engine then lays
  // pages out at -96 times their width; 96 is CSS's own pixels to the inch.
  GdkScreen* screen = gdk_screen_get_default();
  if (screen && gdk_screen_get_resolution(screen) <= 0) gdk_screen_set_resolution(screen, 96);
  opened.set_value(true);
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  g_main_loop_run(loop);
}

void GtkThread::post(std::function<void()> work) {
  if (!available_) return;
  // Always queued on the context, even when it happens to be free, so nothing runs elsewhere.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, runPosted, new std::function<void()>(std::move(work)), deletePosted);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}
