// The baseline for the start-up comparison: a plain GTK window with a WebKitGTK view
// showing the same embedded page, without bridge, tray, back end or single instance. It takes
// the program's graphics policy: without a GPU render node, no GL compositing.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/graphics.h"
#include "shell/assets.h"

namespace {

void serve(WebKitURISchemeRequest* request, gpointer) {
  auto asset = morvanta::load_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset) {
    // WebKit does not take ownership of the error, so it is freed here.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // WebKit may read the stream after this function returns, so the body moves to the heap. The
  // GBytes points into that string without copying and deletes it when its last reference goes.
  auto* body = new std::string(std::move(asset->body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   asset->mime_type.c_str());
  // Drops only the local references; the request keeps the stream, and the stream the bytes, until
  // reading ends.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  // Lets pages make CORS requests to this scheme.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context), "bare");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Morvanta");
  gtk_window_set_default_size(GTK_WINDOW(window), 1320, 840);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  if (!morvanta::platform::gpu_render_node_available())
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  // Without this, closing the window would leave gtk_main running and the process alive.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // The host is not part of the path, so serve looks up "/index.html".
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
}
