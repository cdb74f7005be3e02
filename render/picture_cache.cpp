#include "render/picture_cache.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>

namespace ppt95::render {
namespace {

// The file header a stand-alone BMP has before the bitmap a metafile carries.
#pragma pack(push, 1)
struct BmpFileHeader {
    char signature[2];
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t bitsOffset;
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14);

constexpr size_t kInfoHeaderMinimum = 12;   // the oldest bitmap header
constexpr size_t kInfoHeaderWindows = 40;
constexpr uint32_t kCompressionBitFields = 3;
constexpr size_t kBitFieldMasks = 12;

uint32_t LittleWord(const uint8_t *bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
uint16_t LittleHalf(const uint8_t *bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

// Images drawn on pixels are padded at their edges so that these do not fade
// into what lies behind; a PDF or SVG reader scales images itself.
bool IsVectorTarget(cairo_t *cr) {
    const cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr));
    return type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_SVG || type == CAIRO_SURFACE_TYPE_PS;
}

// Where the pixels start after the bitmap's header and colour table: the one
// figure the file header needs that the bitmap does not state itself.
size_t PixelOffset(const uint8_t *dib, size_t length) {
    if (length < kInfoHeaderMinimum) return 0;
    const uint32_t headerSize = LittleWord(dib);
    if (headerSize < kInfoHeaderMinimum || headerSize > length) return 0;
    if (headerSize == kInfoHeaderMinimum) {
        const unsigned bits = LittleHalf(dib + 10);
        return headerSize + (bits <= 8 ? (size_t(1) << bits) * 3 : 0);
    }
    if (length < kInfoHeaderWindows) return 0;
    const unsigned bits = LittleHalf(dib + 14);
    const uint32_t compression = LittleWord(dib + 16);
    const uint32_t used = LittleWord(dib + 32);
    size_t colours = used != 0 ? used : (bits <= 8 ? size_t(1) << bits : 0);
    size_t offset = headerSize + colours * 4;
    if (headerSize == kInfoHeaderWindows && compression == kCompressionBitFields) offset += kBitFieldMasks;
    return offset <= length ? offset : 0;
}

using LoaderPtr = GObjectHandle<GdkPixbufLoader>;

// Copies a pixbuf's pixels into a cairo image with premultiplied alpha.
cairo_surface_t *SurfaceFromPixbuf(GdkPixbuf *pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return nullptr;
    Surface surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(surface.get());
    const guchar *source = gdk_pixbuf_read_pixels(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char *target = cairo_image_surface_get_data(surface.get());
    const int targetStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const guchar *in = source + size_t(y) * sourceStride;
        auto *out = reinterpret_cast<uint32_t *>(target + size_t(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            const uint32_t a = alpha ? in[3] : 255;
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = a << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface.release();
}

struct Piece {
    const uint8_t *bytes;
    size_t length;
};

// The pieces of a file handed to gdk-pixbuf one after the other.
cairo_surface_t *DecodeWithLoader(const char *type, std::initializer_list<Piece> pieces) {
    host::ErrorHandle error;  // why the loader gave up; the picture is only counted as failed
    LoaderPtr loader(type ? gdk_pixbuf_loader_new_with_type(type, host::OutParam(error)) : gdk_pixbuf_loader_new());
    if (!loader) return nullptr;
    bool written = true;
    for (const Piece &piece : pieces)
        if (written) written = gdk_pixbuf_loader_write(loader.get(), piece.bytes, piece.length, host::OutParam(error));
    const bool closed = gdk_pixbuf_loader_close(loader.get(), host::OutParam(error));
    if (!written || !closed) return nullptr;
    GdkPixbuf *pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    return pixbuf ? SurfaceFromPixbuf(pixbuf) : nullptr;
}

// ---- playing a metafile onto cairo through libwmf's device functions ----

// One identity per decoded picture, so that a PDF holds each picture once
// however many slides show it.
void Identify(cairo_surface_t *surface) {
    static std::atomic<unsigned long> next{0};
    const std::string id = "ppt95-picture-" + std::to_string(next++);
    char *copy = static_cast<char *>(std::malloc(id.size()));
    if (!copy) return;
    std::memcpy(copy, id.data(), id.size());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char *>(copy), id.size(), std::free, copy);
}

}  // namespace

// A metafile scanned once, played onto a page at each use. libwmf asks for
// its bitmaps at every pass, in the same order; they are decoded at the first.
class Metafile {
public:
    explicit Metafile(const std::vector<uint8_t> &data);
    ~Metafile();
    Metafile(const Metafile &) = delete;
    Metafile &operator=(const Metafile &) = delete;

    bool ready() const { return ready_; }
    double width() const { return box_.BR.x - box_.TL.x; }
    double height() const { return box_.BR.y - box_.TL.y; }
    void Play(cairo_t *cr);
    // The next bitmap of this pass: a new reference the caller releases.
    cairo_surface_t *NextBitmap(const unsigned char *dib, long length);
    // Back to the clip the picture was placed with, ready for the metafile's own.
    void ResetClip();

private:
    struct Bitmap {
        long length = 0;
        Surface surface;
    };
    Handle<wmfAPI, wmf_api_destroy> api_;
    wmfD_Rect box_{};
    bool ready_ = false;
    cairo_t *cr_ = nullptr;
    std::vector<Bitmap> bitmaps_;
    size_t next_ = 0;
};

namespace {

struct WmfDevice {
    Metafile *metafile = nullptr;
    cairo_t *cr = nullptr;
};

WmfDevice &Device(wmfAPI *api) { return *static_cast<WmfDevice *>(api->device_data); }
cairo_t *Cairo(wmfAPI *api) { return Device(api).cr; }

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
    Polygon(api, line->pt, line->count, true);
    FillAndStroke(api, line->dc);
}

void DrawPolyPolygon(wmfAPI *api, wmfPolyPoly_t *poly) {
    for (unsigned i = 0; i < poly->npoly; ++i) Polygon(api, poly->pt[i], poly->count[i], true);
    FillAndStroke(api, poly->dc);
}

void DrawPolyline(wmfAPI *api, wmfPolyLine_t *line) {
    Polygon(api, line->pt, line->count, false);
    StrokePath(api, line->dc);
    cairo_new_path(Cairo(api));
}

void DrawLine(wmfAPI *api, wmfDrawLine_t *line) {
    cairo_move_to(Cairo(api), line->from.x, line->from.y);
    cairo_line_to(Cairo(api), line->to.x, line->to.y);
    StrokePath(api, line->dc);
    cairo_new_path(Cairo(api));
}

void DrawRectangle(wmfAPI *api, wmfDrawRectangle_t *rect) {
    cairo_t *cr = Cairo(api);
    cairo_rectangle(cr, rect->TL.x, rect->TL.y, rect->BR.x - rect->TL.x, rect->BR.y - rect->TL.y);
    FillAndStroke(api, rect->dc);
}

void DrawEllipse(wmfAPI *api, wmfDrawArc_t *arc) {
    EllipsePath(Cairo(api), arc->TL, arc->BR);
    FillAndStroke(api, arc->dc);
}

void PaintRegion(wmfAPI *api, wmfPolyRectangle_t *rects) {
    cairo_t *cr = Cairo(api);
    for (unsigned i = 0; i < rects->count; ++i)
        cairo_rectangle(cr, rects->TL[i].x, rects->TL[i].y, rects->BR[i].x - rects->TL[i].x, rects->BR[i].y - rects->TL[i].y);
    FillPath(api, rects->dc);
    cairo_new_path(cr);
}

void ClipRegion(wmfAPI *api, wmfPolyRectangle_t *rects) {
    cairo_t *cr = Cairo(api);
    Device(api).metafile->ResetClip();
    if (rects->count == 0) return;
    for (unsigned i = 0; i < rects->count; ++i)
        cairo_rectangle(cr, rects->TL[i].x, rects->TL[i].y, rects->BR[i].x - rects->TL[i].x, rects->BR[i].y - rects->TL[i].y);
    cairo_clip(cr);
}

void RopDraw(wmfAPI *api, wmfROP_Draw_t *rop) {
    cairo_t *cr = Cairo(api);
    cairo_rectangle(cr, rop->TL.x, rop->TL.y, rop->BR.x - rop->TL.x, rop->BR.y - rop->TL.y);
    if (rop->ROP == PATCOPY) {
        FillPath(api, rop->dc);
    } else if (rop->ROP == BLACKNESS || rop->ROP == WHITENESS) {
        const double level = rop->ROP == WHITENESS ? 1 : 0;
        cairo_set_source_rgb(cr, level, level, level);
        cairo_fill_preserve(cr);
    }
    cairo_new_path(cr);
}

void BmpRead(wmfAPI *api, wmfBMP_Read_t *read) {
    read->bmp.data = nullptr;
    if (!read->buffer || read->length <= 0) return;
    cairo_surface_t *surface = Device(api).metafile->NextBitmap(read->buffer, read->length);
    if (!surface) return;
    read->bmp.data = surface;
    read->bmp.width = static_cast<U16>(cairo_image_surface_get_width(surface));
    read->bmp.height = static_cast<U16>(cairo_image_surface_get_height(surface));
}

void BmpFree(wmfAPI *, wmfBMP *bmp) {
    if (bmp->data) cairo_surface_destroy(static_cast<cairo_surface_t *>(bmp->data));
    bmp->data = nullptr;
}

void BmpDraw(wmfAPI *api, wmfBMP_Draw_t *draw) {
    auto *image = static_cast<cairo_surface_t *>(draw->bmp.data);
    if (!image || draw->crop.w == 0 || draw->crop.h == 0) return;
    cairo_t *cr = Cairo(api);
    const int height = cairo_image_surface_get_height(image);
    // The crop counts rows from the bottom, as the bitmap stores them.
    const double top = double(height) - draw->crop.y - draw->crop.h;
    cairo_save(cr);
    cairo_translate(cr, draw->pt.x, draw->pt.y);
    cairo_scale(cr, draw->pixel_width, draw->pixel_height);
    cairo_rectangle(cr, 0, 0, draw->crop.w, draw->crop.h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, image, -double(draw->crop.x), -top);
    if (!IsVectorTarget(cr)) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void DrawText(wmfAPI *api, wmfDrawText_t *text) {
    if (!text->str || !text->dc || !text->dc->font) return;
    cairo_t *cr = Cairo(api);
    const GlibString utf8(g_convert(text->str, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr));
    if (!utf8) return;
    const GObjectHandle<PangoLayout> owned(pango_cairo_create_layout(cr));
    PangoLayout *layout = owned.get();
    const FontDescription description(pango_font_description_new());
    PangoFontDescription *font = description.get();
    pango_font_description_set_family(font, text->dc->font->lfFaceName ? text->dc->font->lfFaceName : "Sans");
    pango_font_description_set_absolute_size(font, std::max(text->font_height, 1.0) * PANGO_SCALE);
    if (text->dc->font->lfWeight >= 600) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (text->dc->font->lfItalic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, utf8.get(), -1);
    cairo_save(cr);
    cairo_translate(cr, text->pt.x, text->pt.y);
    cairo_rotate(cr, -text->dc->font->lfEscapement * 3.14159265358979323846 / 1800.0);
    cairo_move_to(cr, 0, -pango_layout_get_baseline(layout) / double(PANGO_SCALE));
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

}  // namespace

cairo_surface_t *DecodeDib(const uint8_t *dib, size_t length) {
    const size_t pixels = PixelOffset(dib, length);
    if (pixels == 0) return nullptr;
    const BmpFileHeader header{{'B', 'M'}, uint32_t(sizeof(BmpFileHeader) + length), 0, uint32_t(sizeof(BmpFileHeader) + pixels)};
    return DecodeWithLoader("bmp", {{reinterpret_cast<const uint8_t *>(&header), sizeof header}, {dib, length}});
}

// ---- the metafile ----

Metafile::Metafile(const std::vector<uint8_t> &data) {
    if (data.empty()) return;
    wmfAPI_Options options{};
    options.function = InstallDevice;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    const wmf_error_t created = wmf_api_create(host::OutParam(api_), flags, &options);
    if (created != wmf_E_None || !api_ || !api_->device_data) return;
    Device(api_.get()).metafile = this;
    // libwmf only reads the memory it is given; the document keeps the bytes
    // for as long as this cache lives.
    auto *bytes = const_cast<unsigned char *>(data.data());
    if (wmf_mem_open(api_.get(), bytes, long(data.size())) != wmf_E_None) return;
    next_ = 0;
    if (wmf_scan(api_.get(), 0, &box_) != wmf_E_None) return;
    ready_ = width() > 0 && height() > 0;
}

// libwmf holds references of its own to the bitmaps, so either may go first.
Metafile::~Metafile() = default;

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
    cr_ = cr;
    Device(api_.get()).cr = cr;
    next_ = 0;
    wmfD_Rect box = box_;
    wmf_play(api_.get(), 0, &box);
    Device(api_.get()).cr = nullptr;
    cr_ = nullptr;
    cairo_restore(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, callerPath.get());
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
    cairo_surface_t *surface = DecodeDib(dib, size_t(length));
    if (surface) Identify(surface);
    if (at < bitmaps_.size()) {
        bitmaps_[at] = {length, Surface(surface)};
    } else {
        bitmaps_.resize(at);
        bitmaps_.push_back({length, Surface(surface)});
    }
    return surface ? cairo_surface_reference(surface) : nullptr;
}

namespace {

cairo_surface_t *DecodeStandAlone(const model::Picture &picture) {
    cairo_surface_t *surface = DecodeWithLoader(nullptr, {{picture.data.data(), picture.data.size()}});
    if (!surface) return nullptr;
    Identify(surface);
    // A PDF can hold a JPEG as it is, smaller than its pixels.
    if (picture.kind == model::PictureKind::Jpeg)
        cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, picture.data.data(), picture.data.size(), nullptr, nullptr);
    return surface;
}

bool Bitmapped(model::PictureKind kind) {
    using model::PictureKind;
    return kind == PictureKind::Bmp || kind == PictureKind::Png || kind == PictureKind::Jpeg || kind == PictureKind::Gif ||
           kind == PictureKind::Tiff;
}

}  // namespace

void PaintDrawable(cairo_t *cr, const Drawable &drawable) {
    if (drawable.metafile) return drawable.metafile->Play(cr);
    if (!drawable.image) return;
    cairo_save(cr);
    cairo_set_source_surface(cr, drawable.image, 0, 0);
    if (!IsVectorTarget(cr)) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, drawable.width, drawable.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

void NoteBrush(const model::Brush &brush, size_t position, std::map<int, size_t> &uses) {
    if (brush.kind == model::BrushKind::PictureFill) uses[brush.picture] = position;
}

void NoteShape(const model::Shape &shape, size_t position, std::map<int, size_t> &uses) { NoteBrush(shape.brush, position, uses); }

}  // namespace

PictureCache::PictureCache(const model::Document &document) : document_(document) {
    for (size_t position = 0; position < document.slides.size(); ++position) {
        const model::Slide &slide = document.slides[position];
        NoteBrush(slide.background, position, lastUses_);
        for (const model::Item &item : slide.items) {
            if (const auto *ref = std::get_if<model::PictureRef>(&item)) lastUses_[ref->picture] = position;
            else if (const auto *shape = std::get_if<model::Shape>(&item)) NoteShape(*shape, position, lastUses_);
            else if (const auto *group = std::get_if<model::Group>(&item))
                for (const model::Shape &member : group->shapes) NoteShape(member, position, lastUses_);
        }
    }
}

PictureCache::~PictureCache() = default;

// The last slide showing the picture or any other with the same bytes; a
// picture no slide names stays until the end.
size_t PictureCache::LastUse(int index) const {
    size_t last = 0;
    bool named = false;
    for (const auto &[other, position] : lastUses_) {
        const bool same = other == index || (other >= 0 && size_t(other) < document_.pictures.size() && index >= 0 &&
                                             size_t(index) < document_.pictures.size() &&
                                             document_.pictures[size_t(other)].kind == document_.pictures[size_t(index)].kind &&
                                             document_.pictures[size_t(other)].data == document_.pictures[size_t(index)].data);
        if (!same) continue;
        last = std::max(last, position);
        named = true;
    }
    return named ? last : SIZE_MAX;
}

void PictureCache::SlideDone(size_t position) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second->lastUse <= position) it = entries_.erase(it);
        else ++it;
    }
    std::erase_if(owned_, [position](const std::unique_ptr<Entry> &entry) { return entry->lastUse <= position; });
}

// An earlier picture with the same kind and bytes (a document may store one
// picture several times), already decoded.
PictureCache::Entry *PictureCache::SameBytesDecoded(int index) const {
    const model::Picture &picture = document_.pictures[size_t(index)];
    for (const auto &[other, entry] : entries_) {
        const model::Picture &known = document_.pictures[size_t(other)];
        if (known.kind == picture.kind && known.data == picture.data) return entry;
    }
    return nullptr;
}

PictureCache::Entry *PictureCache::Decode(int index) {
    auto entry = std::make_unique<Entry>();
    if (index < 0 || size_t(index) >= document_.pictures.size()) {
        entry->failure = "picture reference outside the document";
    } else if (document_.pictures[size_t(index)].data.empty()) {
        entry->failure = "picture without data";
    } else if (Entry *same = SameBytesDecoded(index)) {
        return same;
    } else {
        const model::Picture &picture = document_.pictures[size_t(index)];
        if (picture.kind == model::PictureKind::Wmf) {
            auto metafile = std::make_unique<Metafile>(picture.data);
            if (metafile->ready()) {
                entry->drawable = {nullptr, metafile.get(), metafile->width(), metafile->height()};
                entry->metafile = std::move(metafile);
            } else {
                entry->failure = "WMF picture that cannot be played";
            }
        } else if (Bitmapped(picture.kind)) {
            if (cairo_surface_t *image = DecodeStandAlone(picture)) {
                entry->image.reset(image);
                entry->drawable = {image, nullptr, double(cairo_image_surface_get_width(image)),
                                   double(cairo_image_surface_get_height(image))};
            } else entry->failure = "picture that cannot be decoded";
        } else {
            entry->failure = "picture of an unsupported kind";
        }
    }
    entry->lastUse = LastUse(index);
    owned_.push_back(std::move(entry));
    return owned_.back().get();
}

size_t PictureCache::drawables() const {
    return size_t(std::count_if(owned_.begin(), owned_.end(), [](const auto &entry) { return bool(entry->drawable); }));
}

Drawable PictureCache::Get(int index, DrawStats &stats) {
    auto found = entries_.find(index);
    if (found == entries_.end()) found = entries_.emplace(index, Decode(index)).first;
    const Entry &entry = *found->second;
    if (!entry.drawable) {
        ++stats.picturesFailed;
        stats.Skip(entry.failure);
    }
    return entry.drawable;
}

}  // namespace ppt95::render
