// One lock for everything that reaches cairo's font caches. cairo 1.16 keeps a
// single cache of FreeType faces (at most ten open) and of glyphs for every
// thread, and when either fills it closes a face or frees glyphs another
// thread is reading: drawing text on several threads at once crashes in
// FreeType. Whatever may look a glyph up, open or close a face holds this
// lock: laying text out and drawing it, and the pages, ends and destruction of
// vector surfaces, where cairo subsets the fonts.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <mutex>

namespace ppt95::render {

// Recursive: text inside a picture inside a slide may take it again.
using GlyphLock = std::unique_lock<std::recursive_mutex>;
[[nodiscard]] GlyphLock LockGlyphs();

// The one font map every layout is made with: pango's default map is one per
// thread, whose fonts would be freed unlocked as each thread ends. It is used
// under the lock only, and lives as long as the process.
PangoFontMap *SharedFontMap();

// A pango context of the shared map for drawing on `cr`; call under the lock.
PangoContext *CreatePangoContext(cairo_t *cr);

// cairo_show_page, cairo_surface_finish and the handles' destruction, under
// the lock where the surface keeps glyphs (PDF, SVG, recordings).
void ShowPage(cairo_t *cr);
void FinishSurface(cairo_surface_t *surface);
void DestroySurface(cairo_surface_t *surface) noexcept;
void DestroyContext(cairo_t *cr) noexcept;

}  // namespace ppt95::render
