#pragma once
// Resizing an undecorated window from its edges: the window manager draws no border,
// so presses near the edge of the content start the resize themselves.

#include <optional>

#include <gtk/gtk.h>

namespace morvanta::desktop {

inline constexpr int kResizeBorder = 6;

// The edge or corner under a point of a width x height area; nothing inside the border.
std::optional<GdkWindowEdge> edge_at(double x, double y, int width, int height, int border = kResizeBorder);

class EdgeResize {
 public:
  // Watches the content widget's pointer events; both must outlive this.
  EdgeResize(GtkWindow* window, GtkWidget* content);
  ~EdgeResize();
  EdgeResize(const EdgeResize&) = delete;
  EdgeResize& operator=(const EdgeResize&) = delete;

 private:
  static gboolean on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean on_press(GtkWidget* widget, GdkEventButton* event, gpointer self);
  std::optional<GdkWindowEdge> edge_for(GtkWidget* widget, double x, double y) const;

  GtkWindow* window_;
  GtkWidget* content_;
  gulong motion_id_ = 0, press_id_ = 0;
  bool cursor_set_ = false;
};

}  // namespace morvanta::desktop
