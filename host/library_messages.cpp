#include "host/library_messages.h"

#include <glib.h>

#include <mutex>

namespace ppt95::host {
namespace {

void DropPrint(const gchar *) {}

void DropLogMessage(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

}  // namespace

void RouteLibraryMessages() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        g_set_print_handler(DropPrint);
        g_set_printerr_handler(DropPrint);
        g_log_set_default_handler(DropLogMessage, nullptr);
    });
}

}  // namespace ppt95::host
