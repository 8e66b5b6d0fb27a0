/*
 * Posts GIO's default launch to the GTK thread with a copy of the address. A failure logs GLib's
 * message, or "no handler" when none came.
 */
#include "platform/web/engine/DesktopURLOpener.h"

#include <gio/gio.h>

#include "platform/foundation/NSLog.h"
#include "platform/web/engine/GtkThread.h"

void DesktopURLOpener::open(const std::string& url) {
  GtkThread::shared().post([url] {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return;
    NSLog("the desktop could not open %@: %@", url, std::string(error ? error->message : "no handler"));
    if (error) g_error_free(error);
  });
}
