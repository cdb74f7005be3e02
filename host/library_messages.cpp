/*
 * Silences GLib's print and log output and counts critical messages per thread. Each dropped log
 * message goes through NoteLibraryMessage, which adds one to the innermost live counter of its
 * thread. Counters form a stack through outer_.
 */
#include "host/library_messages.h"

#include <glib.h>

#include <mutex>

namespace ppt95::host {
namespace {

thread_local LibraryCriticals *counting = nullptr;

constexpr GLogLevelFlags kCriticalLevels = GLogLevelFlags(G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL);

void DropPrint(const gchar *) {}

void DropLogMessage(const gchar *, GLogLevelFlags level, const gchar *, gpointer) {
    NoteLibraryMessage((level & kCriticalLevels) != 0);
}

}  // namespace

void NoteLibraryMessage(bool critical) noexcept {
    if (critical && counting != nullptr) ++counting->count_;
}

// The routes are what count, so a counter installs them first.
LibraryCriticals::LibraryCriticals() : outer_(counting) {
    RouteLibraryMessages();
    counting = this;
}

LibraryCriticals::~LibraryCriticals() {
    // Restoring the outer counter requires destruction in reverse order of creation, on the same
    // thread.
    counting = outer_;
    // An inner count of 2 is added to the outer counter too, so nesting hides nothing.
    if (outer_ != nullptr) outer_->count_ += count_;
}

void RouteLibraryMessages() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        g_set_print_handler(DropPrint);
        g_set_printerr_handler(DropPrint);
        g_log_set_default_handler(DropLogMessage, nullptr);
    });
}

}  // namespace ppt95::host
