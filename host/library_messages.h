// GLib and the libraries over it (libgsf, and the renderer's) print what
// they notice in a damaged file: a hex dump of a property set on standard
// output, criticals on standard error. Neither stream is theirs: standard
// output carries JSON and reports, standard error one line per file that
// names it. Their messages are routed here and dropped; the program's own
// account of the file says what was damaged.
#pragma once

namespace ppt95::host {

// Installs the routes for g_print, g_printerr and g_log, once per process.
void RouteLibraryMessages();

}  // namespace ppt95::host
