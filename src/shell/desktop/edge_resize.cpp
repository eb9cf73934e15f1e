/*
 * Lets the user resize a window without a frame by dragging the outer strip of its content. Both
 * pointer handlers ask edge_for which edge lies under the pointer: on_motion shows the matching
 * cursor and on_press hands the drag to the window manager. On an edge they return TRUE, which
 * ends the event there; elsewhere they return FALSE and the page gets it.
 */
#include "shell/desktop/edge_resize.h"

namespace morvanta::desktop {

// In an 800 x 600 area with a border of 6, x below 6 is left and x from 794 is right; y below 6 is
// top and y from 594 is bottom. So (3, 2) is the north-west corner and (400, 597) the south edge.
std::optional<GdkWindowEdge> edge_at(double x, double y, int width, int height, int border) {
  bool left = x < border, right = x >= width - border, top = y < border, bottom = y >= height - border;
  // Corners are tested before sides, since a point in a corner also satisfies both side tests.
  if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

namespace {

const char* cursor_name(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST: return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH: return "n-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST: return "ne-resize";
    case GDK_WINDOW_EDGE_WEST: return "w-resize";
    case GDK_WINDOW_EDGE_EAST: return "e-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST: return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH: return "s-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST: return "se-resize";
  }
  return "default";
}

}  // namespace

EdgeResize::EdgeResize(GtkWindow* window, GtkWidget* content) : window_(window), content_(content) {
  gtk_widget_add_events(content, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
  // Connected ahead of the view's own handlers, so edge events never reach the page.
  motion_id_ = g_signal_connect(content, "motion-notify-event", G_CALLBACK(on_motion), this);
  press_id_ = g_signal_connect(content, "button-press-event", G_CALLBACK(on_press), this);
}

EdgeResize::~EdgeResize() {
  g_signal_handler_disconnect(content_, motion_id_);
  g_signal_handler_disconnect(content_, press_id_);
}

// A maximised or fullscreen window has no edges to drag, so its outer strip stays usable by the
// page.
std::optional<GdkWindowEdge> EdgeResize::edge_for(GtkWidget* widget, double x, double y) const {
  GdkWindowState ws = gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(window_)));
  if (ws & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) return std::nullopt;
  return edge_at(x, y, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
}

gboolean EdgeResize::on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<EdgeResize*>(data);
  auto edge = self->edge_for(widget, event->x, event->y);
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (edge) {
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(widget), cursor_name(*edge));
    gdk_window_set_cursor(gdk_window, cursor);
    // The cursor is null when the theme has none of that name; the window then shows its default
    // one.
    if (cursor) g_object_unref(cursor);
    self->cursor_set_ = true;
    return TRUE;
  }
  // Resets the cursor only after it was set here. Doing so at each motion would wipe out the
  // cursor the page chose for a link or a text field.
  if (self->cursor_set_) {
    gdk_window_set_cursor(gdk_window, nullptr);
    self->cursor_set_ = false;
  }
  return FALSE;
}

gboolean EdgeResize::on_press(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<EdgeResize*>(data);
  // Takes plain presses of the primary button only; the extra event of a double click and the
  // other buttons go on to the page.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  auto edge = self->edge_for(widget, event->x, event->y);
  if (!edge) return FALSE;
  // The window manager needs the position on the screen, not in the widget, and the time of the
  // press that started the drag.
  gtk_window_begin_resize_drag(self->window_, *edge, static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                               static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

}  // namespace morvanta::desktop
