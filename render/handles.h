// Owning handles for the drawing libraries' objects the renderer makes.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include "host/handles.h"
#include "render/glyph_lock.h"

namespace ppt95::render {

using host::GObjectHandle;
using host::Handle;

using CairoContext = Handle<cairo_t, DestroyContext>;
using Surface = Handle<cairo_surface_t, DestroySurface>;
using Pattern = Handle<cairo_pattern_t, cairo_pattern_destroy>;
using Path = Handle<cairo_path_t, cairo_path_destroy>;
using FontOptions = Handle<cairo_font_options_t, cairo_font_options_destroy>;
using FontDescription = Handle<PangoFontDescription, pango_font_description_free>;
using AttrList = Handle<PangoAttrList, pango_attr_list_unref>;
using TabArray = Handle<PangoTabArray, pango_tab_array_free>;
using LayoutIter = Handle<PangoLayoutIter, pango_layout_iter_free>;
using FontPattern = Handle<FcPattern, FcPatternDestroy>;
using GlibString = Handle<gchar, g_free>;

}  // namespace ppt95::render
