#include "render/picture_cache.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <cmath>
#include <cstring>
#include <memory>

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

struct GObjectDeleter {
    void operator()(void *object) const {
        if (object) g_object_unref(object);
    }
};
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, GObjectDeleter>;

// Copies a pixbuf's pixels into a cairo image with premultiplied alpha.
cairo_surface_t *SurfaceFromPixbuf(GdkPixbuf *pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return nullptr;
    cairo_surface_t *surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const guchar *source = gdk_pixbuf_read_pixels(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char *target = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar *in = source + size_t(y) * sourceStride;
        auto *out = reinterpret_cast<uint32_t *>(target + size_t(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            const uint32_t a = alpha ? in[3] : 255;
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = a << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t *DecodeWithLoader(const char *type, const uint8_t *bytes, size_t length) {
    GError *error = nullptr;
    LoaderPtr loader(type ? gdk_pixbuf_loader_new_with_type(type, &error) : gdk_pixbuf_loader_new());
    if (!loader) {
        g_clear_error(&error);
        return nullptr;
    }
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes, length, &error);
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
    g_clear_error(&error);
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

struct WmfDevice {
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
    cairo_reset_clip(cr);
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

void BmpRead(wmfAPI *, wmfBMP_Read_t *read) {
    read->bmp.data = nullptr;
    if (!read->buffer || read->length <= 0) return;
    cairo_surface_t *surface = DecodeDib(read->buffer, size_t(read->length));
    if (!surface) return;
    Identify(surface);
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
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void DrawText(wmfAPI *api, wmfDrawText_t *text) {
    if (!text->str || !text->dc || !text->dc->font) return;
    cairo_t *cr = Cairo(api);
    gchar *utf8 = g_convert(text->str, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr);
    if (!utf8) return;
    PangoLayout *layout = pango_cairo_create_layout(cr);
    PangoFontDescription *font = pango_font_description_new();
    pango_font_description_set_family(font, text->dc->font->lfFaceName ? text->dc->font->lfFaceName : "Sans");
    pango_font_description_set_absolute_size(font, std::max(text->font_height, 1.0) * PANGO_SCALE);
    if (text->dc->font->lfWeight >= 600) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    if (text->dc->font->lfItalic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, utf8, -1);
    cairo_save(cr);
    cairo_translate(cr, text->pt.x, text->pt.y);
    cairo_rotate(cr, -text->dc->font->lfEscapement * 3.14159265358979323846 / 1800.0);
    cairo_move_to(cr, 0, -pango_layout_get_baseline(layout) / double(PANGO_SCALE));
    SetRgb(cr, text->dc->textcolor);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_free(utf8);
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

struct ApiCloser {
    void operator()(wmfAPI *api) const { wmf_api_destroy(api); }
};

}  // namespace

cairo_surface_t *DecodeDib(const uint8_t *dib, size_t length) {
    const size_t pixels = PixelOffset(dib, length);
    if (pixels == 0) return nullptr;
    std::vector<uint8_t> file(sizeof(BmpFileHeader) + length);
    const BmpFileHeader header{{'B', 'M'}, uint32_t(file.size()), 0, uint32_t(sizeof(BmpFileHeader) + pixels)};
    std::memcpy(file.data(), &header, sizeof header);
    std::memcpy(file.data() + sizeof header, dib, length);
    return DecodeWithLoader("bmp", file.data(), file.size());
}

Drawable DecodeBitmap(const std::vector<uint8_t> &data, std::string &failure) {
    cairo_surface_t *surface = data.empty() ? nullptr : DecodeWithLoader(nullptr, data.data(), data.size());
    if (!surface) {
        failure = "picture that cannot be decoded";
        return {};
    }
    return {surface, double(cairo_image_surface_get_width(surface)), double(cairo_image_surface_get_height(surface))};
}

Drawable DecodeWmf(const std::vector<uint8_t> &data, std::string &failure) {
    failure = "WMF picture that cannot be played";
    if (data.empty()) return {};
    wmfAPI_Options options{};
    options.function = InstallDevice;
    wmfAPI *raw = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None || !raw) {
        if (raw) wmf_api_destroy(raw);
        return {};
    }
    std::unique_ptr<wmfAPI, ApiCloser> api(raw);
    if (!api->device_data) return {};
    std::vector<unsigned char> bytes(data.begin(), data.end());
    if (wmf_mem_open(api.get(), bytes.data(), long(bytes.size())) != wmf_E_None) return {};
    wmfD_Rect box{};
    if (wmf_scan(api.get(), 0, &box) != wmf_E_None) return {};
    const double width = box.BR.x - box.TL.x, height = box.BR.y - box.TL.y;
    if (!(width > 0) || !(height > 0)) return {};
    const cairo_rectangle_t extents{0, 0, width, height};
    cairo_surface_t *recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t *cr = cairo_create(recording);
    cairo_translate(cr, -box.TL.x, -box.TL.y);
    Device(api.get()).cr = cr;
    const wmf_error_t played = wmf_play(api.get(), 0, &box);
    Device(api.get()).cr = nullptr;
    cairo_destroy(cr);
    if (played != wmf_E_None) {
        cairo_surface_destroy(recording);
        return {};
    }
    failure.clear();
    Identify(recording);
    return {recording, width, height};
}

PictureCache::~PictureCache() {
    for (auto &[index, drawable] : drawables_)
        if (drawable.surface) cairo_surface_destroy(drawable.surface);
}

Drawable PictureCache::Get(int index, DrawStats &stats) {
    if (auto found = drawables_.find(index); found != drawables_.end()) {
        if (!found->second.surface) {
            ++stats.picturesFailed;
            stats.Skip(failures_[index]);
        }
        return found->second;
    }
    Drawable drawable;
    std::string failure;
    if (index < 0 || size_t(index) >= document_.pictures.size()) {
        failure = "picture reference outside the document";
    } else {
        const model::Picture &picture = document_.pictures[size_t(index)];
        switch (picture.kind) {
        case model::PictureKind::Wmf: drawable = DecodeWmf(picture.data, failure); break;
        case model::PictureKind::Bmp:
        case model::PictureKind::Png:
        case model::PictureKind::Jpeg:
        case model::PictureKind::Gif:
        case model::PictureKind::Tiff: drawable = DecodeBitmap(picture.data, failure); break;
        default: failure = "picture of an unsupported kind"; break;
        }
        if (picture.data.empty()) failure = "picture without data";
    }
    if (!drawable.surface) failures_[index] = failure;
    drawables_[index] = drawable;
    return Get(index, stats);
}

}  // namespace ppt95::render
