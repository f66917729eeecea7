// The start-up benchmark's yardstick: the least a GTK 3 + WebKitGTK 4.1 program does to show a
// drawing. It opens the same 1200 x 800 window as Rungwerk and loads a static page holding one
// SVG drawing through webkit_web_view_load_html, with every setting at its default.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

// Wires of a ladder-like drawing in the colour the benchmark looks for on the screen.
constexpr const char* kPage = R"(<!doctype html>
<html lang="en">
<head><meta charset="UTF-8"><title>Baseline</title></head>
<body style="margin:0;background:#f0f2f4">
<svg width="1100" height="400" xmlns="http://www.w3.org/2000/svg">
  <line x1="20" y1="20" x2="20" y2="380" stroke="#6a7b8c" stroke-width="4"/>
  <line x1="1080" y1="20" x2="1080" y2="380" stroke="#6a7b8c" stroke-width="4"/>
  <line x1="20" y1="100" x2="1080" y2="100" stroke="#6a7b8c" stroke-width="2"/>
  <line x1="20" y1="200" x2="1080" y2="200" stroke="#6a7b8c" stroke-width="2"/>
  <line x1="20" y1="300" x2="1080" y2="300" stroke="#6a7b8c" stroke-width="2"/>
  <rect x="400" y="80" width="60" height="40" fill="#ffffff" stroke="#1a2634" stroke-width="2"/>
  <circle cx="800" cy="200" r="20" fill="#ffffff" stroke="#1a2634" stroke-width="2"/>
</svg>
</body>
</html>)";

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Baseline");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
