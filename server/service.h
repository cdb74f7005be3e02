// `ppt95 serve`: the reader as an HTTP service, speaking the interfaces that
// search and document-management systems already call for text extraction
// and for conversion to PDF, over the same model and outputs as the command.
#pragma once

#include "server/serve_options.h"

namespace ppt95::server {

// Listens until SIGTERM or SIGINT, then stops accepting, answers every
// request it had accepted and returns 0; 1 when it cannot listen. Call it
// before any other thread starts: it takes those signals for itself.
int Serve(const ServeOptions &options);

}  // namespace ppt95::server
