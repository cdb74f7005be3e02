#include "render/glyph_lock.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "render/fonts.h"

namespace ppt95::render {
namespace {

std::recursive_mutex &GlyphMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Image surfaces draw glyphs as they are shown and keep none.
bool KeepsGlyphs(cairo_surface_t *surface) {
    switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_IMAGE: return false;
    default: return true;
    }
}

}  // namespace

GlyphLock LockGlyphs() { return GlyphLock(GlyphMutex()); }

namespace {

// Made with the renderer's own fontconfig configuration: the system's is
// neither read nor needed. Pango initialises fontconfig's current
// configuration as the map is made, which would read the system's files
// unless ours is current already.
PangoFontMap *MakeFontMap() {
    FcConfig *config = RendererFontConfig();
    if (config) FcConfigSetCurrent(config);
    PangoFontMap *map = pango_cairo_font_map_new();
    if (config && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    return map;
}

}  // namespace

PangoFontMap *SharedFontMap() {
    static PangoFontMap *const map = MakeFontMap();
    return map;
}

PangoContext *CreatePangoContext(cairo_t *cr) {
    PangoContext *context = pango_font_map_create_context(SharedFontMap());
    pango_cairo_update_context(cr, context);
    return context;
}

void ShowPage(cairo_t *cr) {
    const GlyphLock lock = KeepsGlyphs(cairo_get_target(cr)) ? LockGlyphs() : GlyphLock();
    cairo_show_page(cr);
}

void FinishSurface(cairo_surface_t *surface) {
    const GlyphLock lock = KeepsGlyphs(surface) ? LockGlyphs() : GlyphLock();
    cairo_surface_finish(surface);
}

void DestroySurface(cairo_surface_t *surface) noexcept {
    if (!surface) return;
    const GlyphLock lock = KeepsGlyphs(surface) ? LockGlyphs() : GlyphLock();
    cairo_surface_destroy(surface);
}

// A context holds the last font it drew with; letting it go may free a face.
void DestroyContext(cairo_t *cr) noexcept {
    if (!cr) return;
    const GlyphLock lock = LockGlyphs();
    cairo_destroy(cr);
}

}  // namespace ppt95::render
