#include "host/print_view.h"

#include <gdk/gdkkeysyms.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "host/page_rendering.h"
#include "host/scheme_handler.h"

namespace rungwerk::host {
namespace {

void showPrintFailure(GtkWindow* window, const std::string& reason) {
  GtkWidget* message = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "The program was not printed");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", reason.c_str());
  gtk_window_set_title(GTK_WINDOW(message), gtk_window_get_title(window));
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

// The file a print to file writes, as it was before the print, so that a cancelled print takes
// back what it wrote there and nothing else: the file chosen may have been there before, and a
// print cancelled before its pages were done has not touched it yet.
class OutputFile {
 public:
  explicit OutputFile(GtkPrintSettings* settings) {
    const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
    if (uri == nullptr) return;
    file_ = GObjectPtr<GFile>::adopt(g_file_new_for_uri(uri));
    before_ = written();
  }

  void removeWhatThePrintWrote() const {
    if (!file_) return;
    const auto now = written();
    if (now.has_value() && now != before_) g_file_delete(file_.get(), nullptr, nullptr);
  }

 private:
  // Which file is there and when it was last written; absent while there is none. GTK writes a
  // print to file into a new file that takes the old one's place once complete.
  using Written = std::tuple<guint64, guint64, guint32>;
  std::optional<Written> written() const {
    const auto info = GObjectPtr<GFileInfo>::adopt(
        g_file_query_info(file_.get(),
                          G_FILE_ATTRIBUTE_UNIX_INODE "," G_FILE_ATTRIBUTE_TIME_MODIFIED
                                                      "," G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC,
                          G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (!info) return std::nullopt;
    return Written{
        g_file_info_get_attribute_uint64(info.get(), G_FILE_ATTRIBUTE_UNIX_INODE),
        g_file_info_get_attribute_uint64(info.get(), G_FILE_ATTRIBUTE_TIME_MODIFIED),
        g_file_info_get_attribute_uint32(info.get(), G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC)};
  }

  GObjectPtr<GFile> file_;
  std::optional<Written> before_;
};

// The address of the print view of the page at `editorAddress` (its query and fragment replaced)
// for a print asked for at `requestedMs`, milliseconds since the epoch.
std::string printViewAddress(const char* editorAddress, gint64 requestedMs) {
  std::string address = editorAddress != nullptr ? editorAddress : "";
  address = address.substr(0, address.find_first_of("?#"));
  if (address.empty()) address = std::string(kAppOrigin) + "/index.html";
  return address + "?print=" + std::to_string(requestedMs);
}

}  // namespace

// One print, from the loading of its document to its end. Once asked to print it owns itself:
// every end (printed, failed, cancelled, the window closed) takes its view and windows down and
// frees it.
class PrintView {
 public:
  PrintView(WebKitWebContext* context, const std::string& address) : view_(newPrintView(context)) {
    g_signal_connect(view_, "print", G_CALLBACK(onPageAsksToPrint), this);
    g_signal_connect(view_, "close", G_CALLBACK(onPageClosed), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onProcessEnded), this);
    webkit_web_view_load_uri(view_, address.c_str());
  }

  ~PrintView() {
    g_signal_handlers_disconnect_by_data(view_, this);
    // Also while it draws: WebKit's print has no cancel of its own.
    webkit_web_view_terminate_web_process(view_);
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view_)));
    g_object_unref(view_);
  }

  PrintView(const PrintView&) = delete;
  PrintView& operator=(const PrintView&) = delete;

  void start(GtkWindow* window, GObjectPtr<GtkPrintSettings> settings,
             GObjectPtr<GtkPageSetup> pageSetup, std::function<void(PrintEnd)> ended) {
    window_ = window;
    settings_ = std::move(settings);
    pageSetup_ = std::move(pageSetup);
    output_.emplace(settings_.get());
    ended_ = std::move(ended);
    progress_ = newProgressWindow();
    g_signal_connect_swapped(window_, "destroy", G_CALLBACK(onWindowGone), this);
    if (failure_) {
      settle();
    } else if (asked_) {
      drawSoon();
    }
  }

 private:
  // Unrelated to any other view, so WebKit gives it a web process of its own; on the editor's
  // web context, so its page reads the storage the editor's page wrote. The view sits in a
  // window that is never shown: outside any window WebKit prints it without the page's rules for
  // landscape paper.
  static WebKitWebView* newPrintView(WebKitWebContext* context) {
    auto* view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    g_object_ref_sink(view);
    drawPageWithoutGpu(view);
    GtkWidget* holder = gtk_offscreen_window_new();
    gtk_window_set_default_size(GTK_WINDOW(holder), 800, 600);
    gtk_container_add(GTK_CONTAINER(holder), GTK_WIDGET(view));
    gtk_widget_show_all(holder);
    return view;
  }

  bool started() const { return progress_ != nullptr; }

  GtkWidget* newProgressWindow() {
    GtkWidget* progress = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(progress, "print-progress");
    auto* shown = GTK_WINDOW(progress);
    gtk_window_set_title(shown, gtk_window_get_title(window_));
    gtk_window_set_transient_for(shown, window_);
    // Modal, as the print dialog before it: one print at a time, in front until it is over.
    gtk_window_set_modal(shown, TRUE);
    gtk_window_set_deletable(shown, FALSE);
    gtk_window_set_resizable(shown, FALSE);
    gtk_window_set_type_hint(shown, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(shown, GTK_WIN_POS_CENTER_ON_PARENT);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 18);
    GtkWidget* label = gtk_label_new("Printing…");
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    GtkWidget* bar = gtk_progress_bar_new();
    gtk_widget_set_size_request(bar, 280, -1);
    GtkWidget* cancel = gtk_button_new_with_mnemonic("_Cancel");
    gtk_widget_set_halign(cancel, GTK_ALIGN_END);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), cancel, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(progress), box);
    g_signal_connect_swapped(cancel, "clicked", G_CALLBACK(onCancel), this);
    g_signal_connect(progress, "key-press-event", G_CALLBACK(onKey), this);

    // WebKit tells nothing of the pages as it draws them: the bar only shows that it is at work.
    pulse_ = g_timeout_add(
        100,
        +[](gpointer data) -> gboolean {
          gtk_progress_bar_pulse(GTK_PROGRESS_BAR(data));
          return G_SOURCE_CONTINUE;
        },
        bar);
    gtk_widget_show_all(progress);
    gtk_widget_grab_focus(cancel);
    return progress;
  }

  // The page has found its job and shown its printed pages. Its own window.print() prints nothing:
  // the print is drawn with the settings from the dialog, once it has been answered.
  static gboolean onPageAsksToPrint(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
    auto* self = static_cast<PrintView*>(data);
    if (self->asked_ || self->failure_) return TRUE;
    self->asked_ = true;
    if (self->started()) self->drawSoon();
    return TRUE;
  }

  // Not while the page is still in its window.print(): its process waits there for this signal
  // to be answered, and it dies when asked to draw pages meanwhile.
  void drawSoon() {
    drawing_ = g_idle_add(
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<PrintView*>(data);
          self->drawing_ = 0;
          self->beginDrawing();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // A print view closes itself only when it has nothing to print; its title says why.
  static void onPageClosed(WebKitWebView* view, gpointer data) {
    auto* self = static_cast<PrintView*>(data);
    if (self->asked_ || self->failure_) return;
    const char* title = webkit_web_view_get_title(view);
    self->failure_ = title != nullptr && *title != '\0'
                         ? std::string(title)
                         : std::string("The view that prints ended before it printed.");
    if (self->started()) self->settle();
  }

  void beginDrawing() {
    operation_ = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(view_));
    auto* operation = operation_.get();
    webkit_print_operation_set_print_settings(operation, settings_.get());
    webkit_print_operation_set_page_setup(operation, pageSetup_.get());
    g_signal_connect(operation, "failed", G_CALLBACK(onPrintFailed), this);
    g_signal_connect_swapped(operation, "finished", G_CALLBACK(onPrintFinished), this);
    webkit_print_operation_print(operation);
  }

  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                               gpointer data) {
    auto* self = static_cast<PrintView*>(data);
    self->failure_ = error->message;
    if (self->started()) self->settle();
    return TRUE;
  }

  static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    auto* self = static_cast<PrintView*>(data);
    self->failure_ = "The process that drew the pages ended before they were done.";
    if (self->started()) self->settle();
  }

  static void onPrintFailed(WebKitPrintOperation*, GError* error, gpointer data) {
    static_cast<PrintView*>(data)->failure_ = error->message;
  }

  // "finished" follows "failed" too.
  static void onPrintFinished(gpointer data) { static_cast<PrintView*>(data)->settle(); }

  // Ends the print once WebKit has said all it has to say of it. Never inside one of the view's
  // signals: the end takes the view down. And not at once when the print has finished: WebKit
  // also finishes a print whose drawing process died, as if it had printed, and only then says
  // that the process died.
  void settle() {
    if (settling_ != 0) return;
    settling_ = g_idle_add_full(
        G_PRIORITY_LOW,
        +[](gpointer data) -> gboolean {
          auto* self = static_cast<PrintView*>(data);
          self->settling_ = 0;
          self->end(self->failure_ ? PrintEnd::kFailed : PrintEnd::kPrinted);
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }

  static void onCancel(gpointer data) { static_cast<PrintView*>(data)->end(PrintEnd::kCancelled); }

  static gboolean onKey(GtkWidget*, GdkEventKey* key, gpointer data) {
    if (key->keyval != GDK_KEY_Escape) return FALSE;
    onCancel(data);
    return TRUE;
  }

  // The main window is closing with the print under way: nothing is left to print for.
  static void onWindowGone(gpointer data) {
    auto* self = static_cast<PrintView*>(data);
    self->window_ = nullptr;
    self->end(PrintEnd::kCancelled);
  }

  void end(PrintEnd how) {
    for (gpointer object :
         {static_cast<gpointer>(operation_.get()), static_cast<gpointer>(window_)}) {
      if (object != nullptr) g_signal_handlers_disconnect_by_data(object, this);
    }
    g_source_remove(pulse_);
    if (settling_ != 0) g_source_remove(settling_);
    if (drawing_ != 0) g_source_remove(drawing_);
    gtk_widget_destroy(progress_);
    // Stopped while GTK was writing the drawn pages out (the last moment of a print), the
    // operation still ends, and what it wrote goes then.
    if (how == PrintEnd::kCancelled && operation_) {
      g_signal_connect_data(
          operation_.get(), "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer output) {
            static_cast<const OutputFile*>(output)->removeWhatThePrintWrote();
          }),
          new OutputFile(*output_),
          [](gpointer output, GClosure*) { delete static_cast<OutputFile*>(output); },
          static_cast<GConnectFlags>(0));
    }
    GtkWindow* const window = window_;
    const std::string failure = failure_.value_or("");
    const OutputFile output = *output_;
    const auto ended = std::move(ended_);
    delete this;  // the view and its process go
    if (how == PrintEnd::kCancelled) output.removeWhatThePrintWrote();
    if (how == PrintEnd::kFailed && window != nullptr) showPrintFailure(window, failure);
    if (ended) ended(how);
  }

  WebKitWebView* view_;
  bool asked_ = false;
  std::optional<std::string> failure_;
  // Once asked to print:
  GtkWindow* window_ = nullptr;
  GObjectPtr<GtkPrintSettings> settings_;
  GObjectPtr<GtkPageSetup> pageSetup_;
  std::optional<OutputFile> output_;
  std::function<void(PrintEnd)> ended_;
  guint pulse_ = 0;
  guint settling_ = 0;
  guint drawing_ = 0;
  GtkWidget* progress_ = nullptr;
  GObjectPtr<WebKitPrintOperation> operation_;
};

void PrintViewDeleter::operator()(PrintView* print) const { delete print; }

PreparedPrint preparePrint(WebKitWebView* editor) {
  // The page takes only a job stored before this moment (the request's time, on the clock the
  // page reads too), so a job left from an earlier print never prints in this one's place.
  const gint64 requested = g_get_real_time() / 1000;
  return PreparedPrint(new PrintView(webkit_web_view_get_context(editor),
                                     printViewAddress(webkit_web_view_get_uri(editor), requested)));
}

void print(PreparedPrint prepared, GtkWindow* window, GObjectPtr<GtkPrintSettings> settings,
           GObjectPtr<GtkPageSetup> pageSetup, std::function<void(PrintEnd)> ended) {
  // From here on the print owns itself, until it ends.
  prepared.release()->start(window, std::move(settings), std::move(pageSetup), std::move(ended));
}

}  // namespace rungwerk::host
