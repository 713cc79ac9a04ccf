/*
 * Swaps a window's web view for a message box with a retry button, and swaps it back when the
 * button is clicked. show_page_gone takes an extra reference on the view before removing it, so
 * the view survives outside the container. try_again returns the view to the window, drops that
 * reference and calls the retry callback. The Gone data is freed with the button's signal closure.
 */
#include "page_gone.hpp"

namespace kalvo::fw::gtk {

namespace {

struct Gone {
  GtkWidget* window;
  GtkWidget* box;
  WebKitWebView* view;  // held while it is out of the window
  std::function<void()> retry;
};

void try_again(GtkButton*, gpointer data) {
  const Gone gone = *static_cast<Gone*>(data);  // the box, and with it this data, goes now
  gtk_container_remove(GTK_CONTAINER(gone.window), gone.box);
  gtk_container_add(GTK_CONTAINER(gone.window), GTK_WIDGET(gone.view));
  // This balances the g_object_ref in show_page_gone, since the window now holds the view again.
  g_object_unref(gone.view);
  gtk_widget_show(GTK_WIDGET(gone.view));
  gone.retry();
}

}  // namespace

void show_page_gone(GtkWidget* window, WebKitWebView* view, std::function<void()> retry) {
  // The reference and the removal happen only when the view really is the window's child, so
  // repeated calls cannot stack references.
  if (gtk_bin_get_child(GTK_BIN(window)) != GTK_WIDGET(view)) return;
  g_object_ref(view);
  gtk_container_remove(GTK_CONTAINER(window), GTK_WIDGET(view));

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  GtkWidget* label = gtk_label_new(kPageGoneText);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  GtkWidget* button = gtk_button_new_with_label(kTryAgainText);
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  g_signal_connect_data(
      button, "clicked", G_CALLBACK(try_again), new Gone{window, box, view, std::move(retry)},
      [](gpointer data, GClosure*) { delete static_cast<Gone*>(data); }, GConnectFlags{});
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(box);
  gtk_widget_grab_focus(button);  // Enter tries again
}

}  // namespace kalvo::fw::gtk
