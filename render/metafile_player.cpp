#include "render/metafile_player.h"
#include "render/handles.h"

#include <libwmf/defs.h>
#include <libwmf/font.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "render/bitmap_decoding.h"
#include "render/fonts.h"

namespace ppt95::render {
namespace {

struct WmfDevice {
    Metafile *metafile = nullptr;
    cairo_t *cr = nullptr;
};

WmfDevice &Device(wmfAPI *api) { return *static_cast<WmfDevice *>(api->device_data); }
cairo_t *Cairo(wmfAPI *api) { return Device(api).cr; }
// Before anything else is drawn, the raster records waiting to be combined.
// Null while the metafile is only scanned for its bitmaps: nothing is drawn.
cairo_t *Drawing(wmfAPI *api) {
    Device(api).metafile->FlushRaster();
    return Cairo(api);
}

void SetRgb(cairo_t *cr, const wmfRGB &rgb) { cairo_set_source_rgb(cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0); }

bool FillPath(wmfAPI *api, const wmfDC *dc) {
    cairo_t *cr = Cairo(api);
    if (!dc->brush || WMF_BRUSH_STYLE(dc->brush) == BS_NULL) return false;
    cairo_set_fill_rule(cr, dc->polyfillmode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetRgb(cr, dc->brush->lbColor);
    cairo_fill_preserve(cr);
    return true;
}

void StrokePath(wmfAPI *api, const wmfDC *dc) {
    cairo_t *cr = Cairo(api);
    if (!dc->pen || WMF_PEN_STYLE(dc->pen) == PS_NULL) return;
    const double width = std::max({WMF_PEN_WIDTH(dc->pen), WMF_PEN_HEIGHT(dc->pen), 0.0});
    // A zero-width pen is one device pixel wide: here a thin line in the
    // picture's own units, at least visible.
    cairo_set_line_width(cr, width > 0 ? width : 1.0);
    SetRgb(cr, dc->pen->lopnColor);
    cairo_stroke_preserve(cr);
}

void FillAndStroke(wmfAPI *api, const wmfDC *dc) {
    FillPath(api, dc);
    StrokePath(api, dc);
    cairo_new_path(Cairo(api));
}

void Polygon(wmfAPI *api, const wmfD_Coord *points, unsigned count, bool close) {
    cairo_t *cr = Cairo(api);
    for (unsigned i = 0; i < count; ++i) {
        if (i == 0) cairo_move_to(cr, points[i].x, points[i].y);
        else cairo_line_to(cr, points[i].x, points[i].y);
    }
    if (close && count > 0) cairo_close_path(cr);
}

void EllipsePath(cairo_t *cr, const wmfD_Coord &tl, const wmfD_Coord &br) {
    const double rx = std::fabs(br.x - tl.x) / 2, ry = std::fabs(br.y - tl.y) / 2;
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, (tl.x + br.x) / 2, (tl.y + br.y) / 2);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979323846);
    cairo_restore(cr);
}

void DrawPolygon(wmfAPI *api, wmfPolyLine_t *line) {
    if (!Drawing(api)) return;
    Polygon(api, line->pt, line->count, true);
    FillAndStroke(api, line->dc);
}

void DrawPolyPolygon(wmfAPI *api, wmfPolyPoly_t *poly) {
    if (!Drawing(api)) return;
    for (unsigned i = 0; i < poly->npoly; ++i) Polygon(api, poly->pt[i], poly->count[i], true);
    FillAndStroke(api, poly->dc);
}

void DrawPolyline(wmfAPI *api, wmfPolyLine_t *line) {
    if (!Drawing(api)) return;
    Polygon(api, line->pt, line->count, false);
    StrokePath(api, line->dc);
    cairo_new_path(Cairo(api));
}

void DrawLine(wmfAPI *api, wmfDrawLine_t *line) {
    cairo_t *cr = Drawing(api);
    if (!cr) return;
    cairo_move_to(cr, line->from.x, line->from.y);
    cairo_line_to(cr, line->to.x, line->to.y);
    StrokePath(api, line->dc);
    cairo_new_path(Cairo(api));
}

void DrawRectangle(wmfAPI *api, wmfDrawRectangle_t *rect) {
    cairo_t *cr = Drawing(api);
    if (!cr) return;
    cairo_rectangle(cr, rect->TL.x, rect->TL.y, rect->BR.x - rect->TL.x, rect->BR.y - rect->TL.y);
    FillAndStroke(api, rect->dc);
}

void DrawEllipse(wmfAPI *api, wmfDrawArc_t *arc) {
    cairo_t *cr = Drawing(api);
    if (!cr) return;
    EllipsePath(cr, arc->TL, arc->BR);
    FillAndStroke(api, arc->dc);
}

void PaintRegion(wmfAPI *api, wmfPolyRectangle_t *rects) {
    cairo_t *cr = Drawing(api);
    if (!cr) return;
    for (unsigned i = 0; i < rects->count; ++i)
        cairo_rectangle(cr, rects->TL[i].x, rects->TL[i].y, rects->BR[i].x - rects->TL[i].x, rects->BR[i].y - rects->TL[i].y);
    FillPath(api, rects->dc);
    cairo_new_path(cr);
}

void ClipRegion(wmfAPI *api, wmfPolyRectangle_t *rects) {
    cairo_t *cr = Drawing(api);
    if (!cr) return;
    Device(api).metafile->ResetClip();
    if (rects->count == 0) return;
    for (unsigned i = 0; i < rects->count; ++i)
        cairo_rectangle(cr, rects->TL[i].x, rects->TL[i].y, rects->BR[i].x - rects->TL[i].x, rects->BR[i].y - rects->TL[i].y);
    cairo_clip(cr);
}

// The brush's colour as a raster operation's pattern; none for a hollow brush.
bool PatternOf(const wmfDC *dc, uint32_t &pattern) {
    if (!dc || !dc->brush || WMF_BRUSH_STYLE(dc->brush) == BS_NULL) return false;
    const wmfRGB &rgb = dc->brush->lbColor;
    pattern = uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b;
    return true;
}

bool UsesPattern(uint8_t table) { return (table >> 4) != (table & 0x0F); }

// The step of a record with operation `rop`; false when it draws nothing
// (it needs the brush and there is none).
bool StepOf(const wmfDC *dc, uint32_t rop, RasterStep &step) {
    step.table = RopTable(rop);
    return PatternOf(dc, step.pattern) || !UsesPattern(step.table);
}

void RopDraw(wmfAPI *api, wmfROP_Draw_t *rop) {
    RasterStep step;
    if (!StepOf(rop->dc, rop->ROP, step)) return;
    Device(api).metafile->AddRaster({rop->TL.x, rop->TL.y, rop->BR.x - rop->TL.x, rop->BR.y - rop->TL.y}, step);
}

// Stands for a bitmap that cannot be drawn, so that libwmf still places it
// and the placeholder shows where it would be.
char placeholderMark;

void BmpRead(wmfAPI *api, wmfBMP_Read_t *read) {
    read->bmp.data = nullptr;
    if (!read->buffer || read->length <= 0) return;
    cairo_surface_t *surface = Device(api).metafile->NextBitmap(read->buffer, read->length);
    if (!surface) {
        read->bmp.data = &placeholderMark;
        read->bmp.width = read->width > 0 ? read->width : 1;
        read->bmp.height = read->height > 0 ? read->height : 1;
        return;
    }
    read->bmp.data = surface;
    read->bmp.width = static_cast<U16>(cairo_image_surface_get_width(surface));
    read->bmp.height = static_cast<U16>(cairo_image_surface_get_height(surface));
}

void BmpFree(wmfAPI *, wmfBMP *bmp) {
    if (bmp->data && bmp->data != &placeholderMark) cairo_surface_destroy(static_cast<cairo_surface_t *>(bmp->data));
    bmp->data = nullptr;
}

void BmpDraw(wmfAPI *api, wmfBMP_Draw_t *draw) {
    if (!draw->bmp.data || draw->crop.w == 0 || draw->crop.h == 0) return;
    if (draw->bmp.data == &placeholderMark) {
        cairo_t *cr = Drawing(api);
        if (!cr) return;
        cairo_save(cr);
        cairo_translate(cr, draw->pt.x, draw->pt.y);
        PaintPlaceholder(cr, draw->crop.w * draw->pixel_width, draw->crop.h * draw->pixel_height);
        cairo_restore(cr);
        return;
    }
    RasterStep step;
    if (!StepOf(draw->dc, draw->type, step)) return;
    auto *image = static_cast<cairo_surface_t *>(draw->bmp.data);
    const int height = cairo_image_surface_get_height(image);
    step.image = image;
    step.x = draw->crop.x;
    // The crop counts rows from the bottom, as the bitmap stores them.
    step.y = height - draw->crop.y - draw->crop.h;
    step.width = draw->crop.w;
    step.height = draw->crop.h;
    Device(api).metafile->AddRaster(
        {draw->pt.x, draw->pt.y, draw->crop.w * draw->pixel_width, draw->crop.h * draw->pixel_height}, step);
}

// ETO_OPAQUE fills the text's clip box with the background colour first.
void OpaqueBox(cairo_t *cr, const wmfDrawText_t *text) {
    if (!(text->flags & ETO_OPAQUE)) return;
    cairo_rectangle(cr, text->TL.x, text->TL.y, text->BR.x - text->TL.x, text->BR.y - text->TL.y);
    SetRgb(cr, text->dc->bgcolor);
    cairo_fill(cr);
}

// In the opaque background mode (the default; SetBkMode TRANSPARENT turns
// it off) text stands on a box of the background colour as high as its line.
void TextBackground(cairo_t *cr, const wmfDrawText_t *text, PangoLayout *layout, double top) {
    if (!WMF_DC_OPAQUE(text->dc)) return;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_rectangle(cr, logical.x / double(PANGO_SCALE), top + logical.y / double(PANGO_SCALE),
                    logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE));
    SetRgb(cr, text->dc->bgcolor);
    cairo_fill(cr);
}

void DrawText(wmfAPI *api, wmfDrawText_t *text) {
    if (!text->str || !text->dc || !text->dc->font) return;
    cairo_t *cr = Drawing(api);
    if (!cr) return;
    const GlibString utf8(g_convert(text->str, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr));
    if (!utf8) return;
    const GlyphLock lock = LockGlyphs();
    const GObjectHandle<PangoContext> context(CreatePangoContext(cr));
    const GObjectHandle<PangoLayout> owned(pango_layout_new(context.get()));
    PangoLayout *layout = owned.get();
    const FontDescription description(pango_font_description_new());
    PangoFontDescription *font = description.get();
    // The picture's faces are drawn as the slides' are.
    const InstalledFace face = InstalledFont(text->dc->font->lfFaceName ? text->dc->font->lfFaceName : "");
    pango_font_description_set_family(font, face.family.c_str());
    pango_font_description_set_absolute_size(font, std::max(text->font_height, 1.0) * PANGO_SCALE);
    if (text->dc->font->lfWeight >= 600 || face.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (text->dc->font->lfItalic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, utf8.get(), -1);
    cairo_save(cr);
    OpaqueBox(cr, text);
    cairo_translate(cr, text->pt.x, text->pt.y);
    cairo_rotate(cr, -text->dc->font->lfEscapement * 3.14159265358979323846 / 1800.0);
    const double top = -pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    TextBackground(cr, text, layout, top);
    cairo_move_to(cr, 0, top);
    SetRgb(cr, text->dc->textcolor);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

void DeviceOpen(wmfAPI *) {}
void DeviceClose(wmfAPI *) {}
void DeviceBegin(wmfAPI *) {}
void DeviceEnd(wmfAPI *) {}
void NoFlood(wmfAPI *, wmfFlood_t *) {}
void NoPixel(wmfAPI *, wmfDrawPixel_t *) {}
void NoArc(wmfAPI *, wmfDrawArc_t *) {}
void NoUserData(wmfAPI *, wmfUserData_t *) {}
void NoRegionFrame(wmfAPI *, wmfPolyRectangle_t *) {}

// Called by wmf_api_create: installs the device functions above.
void InstallDevice(wmfAPI *api) {
    auto *functions = static_cast<wmfFunctionReference *>(api->function_reference);
    if (!functions) return;
    *functions = wmfFunctionReference{};
    functions->device_open = DeviceOpen;
    functions->device_close = DeviceClose;
    functions->device_begin = DeviceBegin;
    functions->device_end = DeviceEnd;
    functions->flood_interior = NoFlood;
    functions->flood_exterior = NoFlood;
    functions->draw_pixel = NoPixel;
    functions->draw_pie = NoArc;
    functions->draw_chord = NoArc;
    functions->draw_arc = NoArc;
    functions->draw_ellipse = DrawEllipse;
    functions->draw_line = DrawLine;
    functions->poly_line = DrawPolyline;
    functions->draw_polygon = DrawPolygon;
    functions->draw_polypolygon = DrawPolyPolygon;
    functions->draw_rectangle = DrawRectangle;
    functions->rop_draw = RopDraw;
    functions->bmp_draw = BmpDraw;
    functions->bmp_read = BmpRead;
    functions->bmp_free = BmpFree;
    functions->draw_text = DrawText;
    functions->udata_init = NoUserData;
    functions->udata_copy = NoUserData;
    functions->udata_set = NoUserData;
    functions->udata_free = NoUserData;
    functions->region_frame = NoRegionFrame;
    functions->region_paint = PaintRegion;
    functions->region_clip = ClipRegion;
    api->device_data = wmf_malloc(api, sizeof(WmfDevice));
    if (api->device_data) *static_cast<WmfDevice *>(api->device_data) = WmfDevice{};
}

constexpr unsigned long kApiFlags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;

// A player of no metafile, kept by each thread for its fonts: libwmf measures
// text with FreeType faces it opens for each player, and opening one (a Type 1
// font) costs more than playing most metafiles. The faces stay this player's,
// valid as long as the thread, whichever metafile's player goes first.
class FontPlayer {
public:
    FontPlayer() {
        wmfAPI_Options options{};
        options.function = InstallDevice;
        if (wmf_api_create(host::OutParam(api_), kApiFlags, &options) != wmf_E_None) api_.reset();
    }
    wmfAPI *get() const { return api_.get(); }

private:
    Handle<wmfAPI, wmf_api_destroy> api_;
};

// libwmf's own mapping, made by the thread's font player; the metafile's
// player keeps a copy of the result in its own memory, which it frees.
void MapFont(wmfAPI *api, wmfFont *font) {
    static thread_local const FontPlayer fonts;
    if (!fonts.get() || !font) return wmf_ipa_font_map(api, font);
    wmf_ipa_font_map(fonts.get(), font);
    auto *shared = static_cast<wmfIPAFont *>(font->user_data);
    if (!shared) return;
    auto *own = static_cast<wmfIPAFont *>(wmf_malloc(api, sizeof(wmfIPAFont)));
    if (!own) return;  // the font player's copy serves, as long as the thread
    *own = *shared;
    font->user_data = own;
    wmf_free(fonts.get(), shared);
}

}  // namespace

// ---- the metafile ----

Metafile::Metafile(const std::vector<uint8_t> &data, PixelBudget &budget) : budget_(budget) {
    if (data.empty()) return;
    wmfAPI_Options options{};
    options.function = InstallDevice;
    const wmf_error_t created = wmf_api_create(host::OutParam(api_), kApiFlags, &options);
    if (created != wmf_E_None || !api_ || !api_->device_data || !api_->font_data) return;
    Device(api_.get()).metafile = this;
    static_cast<wmfFontData *>(api_->font_data)->map = MapFont;
    // libwmf only reads the memory it is given; the document keeps the bytes
    // for as long as this cache lives.
    auto *bytes = const_cast<unsigned char *>(data.data());
    if (wmf_mem_open(api_.get(), bytes, long(data.size())) != wmf_E_None) return;
    next_ = 0;
    if (wmf_scan(api_.get(), 0, &box_) != wmf_E_None) return;
    ready_ = width() > 0 && height() > 0;
    // libwmf reads the bitmaps only when it plays: one pass that draws
    // nothing decodes and combines them now, so that one that cannot be
    // drawn is known before the first page shows the picture.
    if (!ready_) return;
    Pass(nullptr);
}

// libwmf holds references of its own to the bitmaps, so either may go first.
Metafile::~Metafile() {
    ClearRun();
    for (const Composite &composite : composites_) budget_.Return(composite.pixels);
}

void Metafile::Play(cairo_t *cr) {
    if (!ready_) return;
    // The metafile draws with paths of its own; the caller's path (a shape
    // filled with the picture, still to be stroked) is kept aside.
    const Path callerPath(cairo_copy_path(cr));
    cairo_new_path(cr);
    // Two saved states: the outer one is the placement, the inner one what
    // the metafile's clip regions start again from.
    cairo_save(cr);
    cairo_translate(cr, -box_.TL.x, -box_.TL.y);
    cairo_save(cr);
    Pass(cr);
    cairo_restore(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, callerPath.get());
}

void Metafile::Pass(cairo_t *cr) {
    cr_ = cr;
    scanning_ = cr == nullptr;
    Device(api_.get()).cr = cr;
    next_ = 0;
    nextComposite_ = 0;
    wmfD_Rect box = box_;
    wmf_play(api_.get(), 0, &box);
    FlushRaster();
    Device(api_.get()).cr = nullptr;
    cr_ = nullptr;
    scanning_ = false;
}

void Metafile::ResetClip() {
    if (!cr_) return;
    cairo_restore(cr_);
    cairo_save(cr_);
}

cairo_surface_t *Metafile::NextBitmap(const unsigned char *dib, long length) {
    const size_t at = next_++;
    if (at < bitmaps_.size() && bitmaps_[at].length == length)
        return bitmaps_[at].surface ? cairo_surface_reference(bitmaps_[at].surface.get()) : nullptr;
    Decoded decoded = DecodeDib(dib, size_t(length), budget_);
    if (!decoded.surface && failure_.empty()) failure_ = "its bitmap cannot be drawn: " + decoded.failure;
    if (at < bitmaps_.size()) {
        bitmaps_[at] = {length, Surface(decoded.surface)};
    } else {
        bitmaps_.resize(at);
        bitmaps_.push_back({length, Surface(decoded.surface)});
    }
    return decoded.surface ? cairo_surface_reference(decoded.surface) : nullptr;
}

namespace {

bool Near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-3 * scale + 1e-9; }

bool SameRect(const Metafile::RasterRect &a, const Metafile::RasterRect &b) {
    const double scale = std::max(std::fabs(a.width), std::fabs(a.height));
    return Near(a.left, b.left, scale) && Near(a.top, b.top, scale) && Near(a.width, b.width, scale) &&
           Near(a.height, b.height, scale);
}

bool SameSteps(const std::vector<RasterStep> &a, const std::vector<RasterStep> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RasterStep &x, const RasterStep &y) {
        return x.table == y.table && x.pattern == y.pattern && x.image == y.image && x.x == y.x && x.y == y.y &&
               x.width == y.width && x.height == y.height;
    });
}

// The run's image copies the first bitmap's pixels; a run of the brush alone is one colour.
void GridOf(const std::vector<RasterStep> &steps, int &width, int &height) {
    width = height = 1;
    for (const RasterStep &step : steps) {
        if (!step.image) continue;
        width = std::max(step.width, 1);
        height = std::max(step.height, 1);
        return;
    }
}

void FillWithPixel(cairo_t *cr, const Metafile::RasterRect &rect, uint32_t pixel) {
    const double alpha = (pixel >> 24) / 255.0;
    if (alpha <= 0) return;
    auto part = [&](int shift) { return ((pixel >> shift) & 0xFF) / 255.0 / alpha; };
    cairo_rectangle(cr, rect.left, rect.top, rect.width, rect.height);
    cairo_set_source_rgba(cr, part(16), part(8), part(0), alpha);
    cairo_fill(cr);
}

void PaintStretched(cairo_t *cr, const Metafile::RasterRect &rect, cairo_surface_t *image, double x, double y, int width,
                    int height) {
    cairo_save(cr);
    cairo_translate(cr, rect.left, rect.top);
    cairo_scale(cr, rect.width / width, rect.height / height);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, image, -x, -y);
    if (!IsVectorTarget(cr)) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

void Metafile::AddRaster(const RasterRect &rect, const RasterStep &step) {
    if (!run_.steps.empty() && !SameRect(run_.rect, rect)) FlushRaster();
    if (run_.steps.empty()) run_.rect = rect;
    run_.steps.push_back(step);
    if (step.image) run_.held.emplace_back(cairo_surface_reference(step.image));
}

void Metafile::ClearRun() {
    run_.steps.clear();
    run_.held.clear();
}

void Metafile::FlushRaster() {
    if (run_.steps.empty() || (!cr_ && !scanning_)) return ClearRun();
    cairo_t *cr = cr_;
    const std::vector<RasterStep> &steps = run_.steps;
    // A scan makes the combined images of the runs, and draws nothing.
    if (steps.size() == 1 && steps[0].image && steps[0].table == kRopSourceCopy) {
        // The common picture: copied as it is, once in a PDF however often shown.
        const RasterStep &step = steps[0];
        if (!scanning_)
            PaintStretched(cr, run_.rect, step.image, step.x, step.y, std::max(step.width, 1), std::max(step.height, 1));
        return ClearRun();
    }
    int width = 1, height = 1;
    GridOf(steps, width, height);
    if (width == 1 && height == 1 && std::none_of(steps.begin(), steps.end(), [](const RasterStep &s) { return s.image; })) {
        if (scanning_) return ClearRun();
        RasterEffect effect;
        for (const RasterStep &step : steps) effect.Apply(step.table, step.pattern, 0);
        FillWithPixel(cr, run_.rect, OverPixel(effect));
        return ClearRun();
    }
    cairo_surface_t *image = CompositeOf(run_, width, height);
    if (scanning_) return ClearRun();
    if (image) PaintStretched(cr, run_.rect, image, 0, 0, width, height);
    else {
        cairo_save(cr);
        cairo_translate(cr, run_.rect.left, run_.rect.top);
        PaintPlaceholder(cr, run_.rect.width, run_.rect.height);
        cairo_restore(cr);
    }
    ClearRun();
}

// The run's combined image, made at the first pass and kept for the others.
cairo_surface_t *Metafile::CompositeOf(const Run &run, int width, int height) {
    const size_t at = nextComposite_++;
    if (at < composites_.size()) {
        Composite &known = composites_[at];
        if (known.width == width && known.height == height && SameSteps(known.steps, run.steps)) return known.surface.get();
        budget_.Return(known.pixels);
        known = Composite{};
    } else {
        composites_.resize(at + 1);
    }
    Composite &made = composites_[at];
    made.steps = run.steps;
    made.width = width;
    made.height = height;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels > kMaxPicturePixels || !budget_.Take(pixels)) {
        if (failure_.empty()) failure_ = "its combined bitmaps would take more pixels than the pictures may have";
        return nullptr;
    }
    made.surface = ComposeRun(run.steps, width, height);
    if (!made.surface) {
        budget_.Return(pixels);
        if (failure_.empty()) failure_ = "its combined bitmaps cannot be held";
        return nullptr;
    }
    made.pixels = pixels;
    Identify(made.surface.get());
    return made.surface.get();
}

}  // namespace ppt95::render
