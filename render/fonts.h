// Font names of Windows documents mapped to installed faces. The renderer
// has a fontconfig configuration of its own: the faces made with the
// metrics of the document's (Tahoma, Symbol and Wingdings of fonts-wine,
// Liberation for Arial, Times New Roman and Courier New) asked for by name,
// then the system's fonts. Text in the symbol fonts arrives as the Unicode
// characters it shows (host/model/charset.h); a character the symbol face
// lacks is drawn from the next face of its list.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace ppt95::render {

// The faces to draw a document's font with: a pango family list, the face
// with the document's widths first, made bold where the document's face is
// a heavy cut.
struct InstalledFace {
    std::string family;
    bool bold = false;
};
InstalledFace InstalledFont(const std::string &documentFont);

// The renderer's configuration, made once and kept for the process; the
// shared font map is made with it (render/glyph_lock.h). Call under the lock.
FcConfig *RendererFontConfig();

}  // namespace ppt95::render
