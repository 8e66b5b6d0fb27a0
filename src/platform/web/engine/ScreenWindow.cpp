#include "platform/web/engine/ScreenWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/web/engine/GtkThread.h"

// The GTK side, touched on the GTK thread only. The window's widgets hold it too, so a signal
// never finds it gone.
struct ScreenWindow::State {
  ScreenWindow::Handlers handlers;
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  ScreenRefresher::Surface picture;
  // The screen's size in points, turned with the screen.
  CGSize points;
  // Below 1 when the screen would not fit on the monitor: the window shows it that much smaller.
  double fit = 1;
};

namespace {

using State = ScreenWindow::State;

double secondsOf(guint32 milliseconds) { return milliseconds / 1000.0; }

// Hands on what the pointer did at a point of the widget, as a point of the screen it shows.
void sendPointer(gpointer data, PointerEvent::Phase phase, double x, double y, guint32 time, CGPoint delta = {}) {
  const auto* state = static_cast<State*>(data);
  state->handlers.pointer({phase, {x / state->fit, y / state->fit}, secondsOf(time), delta});
}

gboolean drawn(GtkWidget*, cairo_t* context, gpointer data) {
  const auto* state = static_cast<State*>(data);
  if (!state->picture) return TRUE;
  cairo_scale(context, state->fit, state->fit);
  cairo_set_source_surface(context, state->picture.get(), 0, 0);
  cairo_paint(context);
  return TRUE;
}

gboolean buttonChanged(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // A double click also sends its own press kinds after the two plain presses: those are extra.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  const auto phase = event->type == GDK_BUTTON_PRESS ? PointerEvent::Phase::Press : PointerEvent::Phase::Release;
  sendPointer(data, phase, event->x, event->y, event->time);
  return TRUE;
}

gboolean pointerMoved(GtkWidget*, GdkEventMotion* event, gpointer data) {
  sendPointer(data, PointerEvent::Phase::Move, event->x, event->y, event->time);
  return TRUE;
}

// How far one notch of a wheel moves the content, in points; a smooth delta of 1 is one notch.
constexpr double kWheelStep = 40;

gboolean wheelTurned(GtkWidget*, GdkEventScroll* event, gpointer data) {
  CGPoint delta{};
  switch (event->direction) {
    case GDK_SCROLL_UP:
      delta = {0, -kWheelStep};
      break;
    case GDK_SCROLL_DOWN:
      delta = {0, kWheelStep};
      break;
    case GDK_SCROLL_LEFT:
      delta = {-kWheelStep, 0};
      break;
    case GDK_SCROLL_RIGHT:
      delta = {kWheelStep, 0};
      break;
    case GDK_SCROLL_SMOOTH:
      delta = {event->delta_x * kWheelStep, event->delta_y * kWheelStep};
      break;
  }
  // The X server reports a wheel's notch both as a button and as smooth scrolling, one of them made
  // up from the other: the made-up one would count it twice.
  if (gdk_event_get_pointer_emulated(reinterpret_cast<GdkEvent*>(event))) return TRUE;
  sendPointer(data, PointerEvent::Phase::Scroll, event->x, event->y, event->time, delta);
  return TRUE;
}

gboolean keyPressed(GtkWidget*, GdkEventKey* event, gpointer data) {
  const auto press = ScreenWindow::keyPressFor(event->keyval, event->state);
  if (!press) return FALSE;
  static_cast<State*>(data)->handlers.key(*press);
  return TRUE;
}

void scaleChanged(GObject* widget, GParamSpec*, gpointer data) {
  static_cast<State*>(data)->handlers.scale(gtk_widget_get_scale_factor(GTK_WIDGET(widget)));
}

gboolean closeAsked(GtkWidget*, GdkEvent*, gpointer data) {
  // The app decides: it quits, and the window goes with the process.
  static_cast<State*>(data)->handlers.close();
  return TRUE;
}

void release(gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); }

// The part of the monitor a window may take, in the display's points; empty when unknown.
CGSize monitorArea(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return {};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {static_cast<CGFloat>(area.width), static_cast<CGFloat>(area.height)};
}

// The window shows the screen's points, scaled down where the monitor is smaller.
void sizeTo(State& state, CGSize points) {
  state.points = points;
  state.fit = ScreenWindow::fitOnMonitor(points, monitorArea(state.window));
  const int width = static_cast<int>(std::floor(points.width * state.fit));
  const int height = static_cast<int>(std::floor(points.height * state.fit));
  gtk_widget_set_size_request(state.area, width, height);
  gtk_window_resize(GTK_WINDOW(state.window), width, height);
}

void build(const std::shared_ptr<State>& state, CGSize points, const std::string& title) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_set_data_full(G_OBJECT(window), "screen-window-state", new std::shared_ptr<State>(state), release);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* area = gtk_drawing_area_new();
  state->window = window;
  state->area = area;
  sizeTo(*state, points);
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON1_MOTION_MASK |
                                  GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  gtk_container_add(GTK_CONTAINER(window), area);
  State* data = state.get();
  g_signal_connect(area, "draw", G_CALLBACK(drawn), data);
  g_signal_connect(area, "button-press-event", G_CALLBACK(buttonChanged), data);
  g_signal_connect(area, "button-release-event", G_CALLBACK(buttonChanged), data);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(pointerMoved), data);
  g_signal_connect(area, "scroll-event", G_CALLBACK(wheelTurned), data);
  g_signal_connect(area, "notify::scale-factor", G_CALLBACK(scaleChanged), data);
  g_signal_connect(window, "key-press-event", G_CALLBACK(keyPressed), data);
  g_signal_connect(window, "delete-event", G_CALLBACK(closeAsked), data);
  gtk_widget_show_all(window);
  state->handlers.scale(gtk_widget_get_scale_factor(area));
}

}  // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::open(CGSize points, const std::string& title, Handlers handlers) {
  auto& thread = GtkThread::shared();
  if (!thread.available()) return nullptr;
  auto state = std::make_shared<State>();
  state->handlers = std::move(handlers);
  thread.post([state, points, title] { build(state, points, title); });
  return std::unique_ptr<ScreenWindow>(new ScreenWindow(std::move(state)));
}

ScreenWindow::ScreenWindow(std::shared_ptr<State> state) : state_(std::move(state)) {}

ScreenWindow::~ScreenWindow() {
  GtkThread::shared().post([state = state_] {
    if (state->window) gtk_widget_destroy(state->window);
  });
}

void ScreenWindow::show(ScreenRefresher::Frame frame) {
  GtkThread::shared().post([state = state_, frame = std::move(frame)]() mutable {
    state->picture = std::move(frame.picture);
    if (!state->area) return;
    if (frame.points != state->points) {
      // The screen has turned: the window takes the new size (it is not resizable, so it follows
      // its drawing area's request) and the whole picture is drawn.
      sizeTo(*state, frame.points);
    }
    // The widget's coordinates are the window's points, scaled by the fit.
    const CGRect changed = CGRect::make(frame.changed.minX() * state->fit, frame.changed.minY() * state->fit,
                                        frame.changed.width() * state->fit, frame.changed.height() * state->fit);
    const int left = static_cast<int>(std::floor(changed.minX())), top = static_cast<int>(std::floor(changed.minY()));
    gtk_widget_queue_draw_area(state->area, left, top, static_cast<int>(std::ceil(changed.maxX())) - left,
                               static_cast<int>(std::ceil(changed.maxY())) - top);
  });
}

double ScreenWindow::fitOnMonitor(CGSize points, CGSize monitor) {
  if (points.width <= 0 || points.height <= 0 || monitor.width <= 0 || monitor.height <= 0) return 1;
  return std::min({1.0, static_cast<double>(monitor.width / points.width), static_cast<double>(monitor.height / points.height)});
}

std::optional<KeyPress> ScreenWindow::keyPressFor(unsigned keyval, unsigned modifiers) {
  const bool alt = (modifiers & GDK_MOD1_MASK) != 0;
  const bool control = (modifiers & GDK_CONTROL_MASK) != 0;
  if (!control && (keyval == GDK_KEY_Escape || (alt && (keyval == GDK_KEY_Left || keyval == GDK_KEY_KP_Left)))) {
    return KeyPress{KeyPress::Kind::Back, {}};
  }
  if (control || alt) return std::nullopt;
  switch (keyval) {
    case GDK_KEY_BackSpace:
      return KeyPress{KeyPress::Kind::DeleteBackward, {}};
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return KeyPress{KeyPress::Kind::Return, {}};
    default:
      break;
  }
  const gunichar character = gdk_keyval_to_unicode(keyval);
  if (character == 0 || g_unichar_iscntrl(character)) return std::nullopt;
  char text[6];
  const int length = g_unichar_to_utf8(character, text);
  return KeyPress{KeyPress::Kind::Text, std::string(text, static_cast<size_t>(length))};
}
