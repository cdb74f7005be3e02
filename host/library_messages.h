// GLib and the libraries over it (libgsf, and the renderer's) print what
// they notice in a damaged file: a hex dump of a property set on standard
// output, criticals on standard error. Neither stream is theirs: standard
// output carries JSON and reports, standard error one line per file that
// names it. Their messages are routed here and dropped; the program's own
// account of the file says what was damaged, and a critical (a library's
// check that failed on the bytes it was given) is counted for that account.
#pragma once

namespace ppt95::host {

// Installs the routes for g_print, g_printerr and g_log, once per process.
void RouteLibraryMessages();

// A library message of `critical` level was dropped on this thread; called
// by the routes above and by a program's own structured-log writer.
void NoteLibraryMessage(bool critical) noexcept;

// Counts the criticals the libraries log on this thread while it lives.
class LibraryCriticals {
public:
    LibraryCriticals();
    ~LibraryCriticals();
    LibraryCriticals(const LibraryCriticals &) = delete;
    LibraryCriticals &operator=(const LibraryCriticals &) = delete;

    int count() const noexcept { return count_; }

private:
    friend void NoteLibraryMessage(bool critical) noexcept;
    LibraryCriticals *outer_;
    int count_ = 0;
};

}  // namespace ppt95::host
