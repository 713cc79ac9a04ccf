/*
 * Answers a web view's file-picker requests with a GTK file dialog that is modal to the view's
 * window. on_run_file_chooser builds the dialog and attaches a Pending that keeps the request
 * referenced. The dialog's response answers the request and tells the hooks the dialog closed. A
 * focus-out, rechecked after a short delay, cancels the dialog when neither it nor its window
 * holds the focus, and reports that as the focus leaving.
 */
#include "file_chooser.hpp"

#include <memory>
#include <vector>

#include "x11_hints.hpp"

namespace kalvo::fw::gtk {

namespace {

// Shared by every dialog one view opens; the dialog's Pending keeps it alive past the view's
// signal handler.
struct Chooser {
  GtkWidget* parent;
  FileChooserHooks hooks;
};

struct Pending {
  std::shared_ptr<Chooser> chooser;
  WebKitFileChooserRequest* request;
  bool left = false;  // closed because the focus went to another application
};

void answer(WebKitFileChooserRequest* request, GtkFileChooser* dialog, bool accepted) {
  if (!accepted) {
    webkit_file_chooser_request_cancel(request);
    return;
  }
  GSList* names = gtk_file_chooser_get_filenames(dialog);
  std::vector<const gchar*> files;
  // The list's strings stay owned by `names` until after select_files, and the trailing null ends
  // the array.
  for (GSList* n = names; n; n = n->next) files.push_back(static_cast<const gchar*>(n->data));
  files.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, files.data());
  g_slist_free_full(names, g_free);
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  answer(pending->request, GTK_FILE_CHOOSER(dialog), response == GTK_RESPONSE_ACCEPT);
  g_object_unref(pending->request);
  // Copied out first, because destroying the dialog deletes `pending`.
  const auto chooser = pending->chooser;
  const bool left = pending->left;
  gtk_widget_destroy(GTK_WIDGET(dialog));  // frees `pending`
  chooser->hooks.open_changed(false);
  if (left)
    chooser->hooks.focus_left();
  else
    gtk_window_present_with_time(GTK_WINDOW(chooser->parent), focus_request_time(chooser->parent));
}

// Where the focus went is known once the focus change has settled.
gboolean on_dialog_focus_out(GtkWidget* dialog, GdkEvent*, gpointer data) {
  // The reference keeps the dialog alive for the timer; g_object_unref drops it when the source is
  // removed.
  g_object_ref(dialog);
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 50,
      [](gpointer d) -> gboolean {
        auto* widget = static_cast<GtkWidget*>(d);
        auto* pending = static_cast<Pending*>(g_object_get_data(G_OBJECT(widget), "kalvo-pending"));
        if (pending && gtk_widget_get_visible(widget) && !holds_input_focus(widget) &&
            !holds_input_focus(pending->chooser->parent)) {
          pending->left = true;
          // Emits the response, so on_response reads `left` as true and calls focus_left instead
          // of presenting the window.
          gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        }
        return G_SOURCE_REMOVE;
      },
      dialog, g_object_unref);
  (void)data;
  // FALSE lets the focus-out also reach the dialog's other handlers.
  return FALSE;
}

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  const auto& chooser = *static_cast<std::shared_ptr<Chooser>*>(data);
  const bool multiple = webkit_file_chooser_request_get_select_multiple(request);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      multiple ? "Escolher ficheiros" : "Escolher ficheiro", GTK_WINDOW(chooser->parent), GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Cancelar", GTK_RESPONSE_CANCEL, "_Abrir", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
  if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request))
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filter);
  // The request is referenced because it is answered later from the response handler; on_response
  // drops this reference.
  auto* pending = new Pending{chooser, WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))};
  // Pending's lifetime follows the dialog's, which is also how the focus-out timer finds it
  // without its own data pointer.
  g_object_set_data_full(G_OBJECT(dialog), "kalvo-pending", pending,
                         [](gpointer p) { delete static_cast<Pending*>(p); });
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  g_signal_connect(dialog, "focus-out-event", G_CALLBACK(on_dialog_focus_out), nullptr);
  chooser->hooks.open_changed(true);
  gtk_window_present_with_time(GTK_WINDOW(dialog), focus_request_time(chooser->parent));
  // TRUE claims the request, so WebKit shows no dialog of its own.
  return TRUE;
}

}  // namespace

void install_file_chooser(GtkWidget* window, WebKitWebView* view, FileChooserHooks hooks) {
  // Freed by the closure's destroy notifier when the signal handler is disconnected.
  auto* chooser = new std::shared_ptr<Chooser>(std::make_shared<Chooser>(Chooser{window, std::move(hooks)}));
  g_signal_connect_data(
      view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), chooser,
      [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Chooser>*>(data); }, GConnectFlags(0));
}

}  // namespace kalvo::fw::gtk
