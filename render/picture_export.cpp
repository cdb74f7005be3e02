#include "render/picture_export.h"
#include "render/png_encoding.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "render/bitmap_decoding.h"
#include "render/handles.h"
#include "render/metafile_player.h"

namespace ppt95::render {
namespace {

constexpr double kPointsPerInch = 72;

// The header some metafiles begin with, giving their size on paper.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kPlaceableBoxOffset = 6;   // left, top, right, bottom, 16-bit signed
constexpr size_t kPlaceableInchOffset = 14; // units per inch, 16-bit

struct Inches {
    double width = 0;
    double height = 0;
    bool any() const { return width > 0 && height > 0; }
};

// Reads the low byte first and checks no bounds: the caller makes sure that offset + 1 lies within
// the data.
uint16_t U16At(const std::vector<uint8_t> &data, size_t offset) {
    return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
}

// A box of 0,0 to 1440,720 at 1440 units an inch gives 1 by 0.5 inches. Data that is too short,
// has another key or gives zero units an inch yields an empty size, and a box with its corners
// swapped yields negative sides; any() is false for both, so the caller looks elsewhere.
Inches PlaceableSize(const std::vector<uint8_t> &data) {
    if (data.size() < kPlaceableHeaderSize) return {};
    const uint32_t key = U16At(data, 0) | uint32_t{U16At(data, 2)} << 16;
    const double inch = U16At(data, kPlaceableInchOffset);
    if (key != kPlaceableKey || inch == 0) return {};
    auto side = [&](size_t from, size_t to) {
        // The casts keep coordinates left of or above the origin negative: 0xFFFF is -1, not
        // 65535.
        return (int16_t(U16At(data, kPlaceableBoxOffset + to)) - int16_t(U16At(data, kPlaceableBoxOffset + from))) / inch;
    };
    return {side(0, 4), side(2, 6)};
}

// The frame of the first slide that shows the picture as a picture.
Inches FrameSize(const model::Document &document, size_t index) {
    for (const model::Slide &slide : document.slides) {
        if (slide.unitsPerInch <= 0) continue;
        for (const model::Item &item : slide.items) {
            const auto *ref = std::get_if<model::PictureRef>(&item);
            if (!ref || ref->picture != int(index)) continue;
            const Inches frame{double(ref->frame.width()) / slide.unitsPerInch, double(ref->frame.height()) / slide.unitsPerInch};
            // A frame without area says nothing about size, so the search goes on to the next use
            // of the picture.
            if (frame.any()) return frame;
        }
    }
    return {};
}

// Pixels for `inches` at `dpi`, at least one a side and in proportion within
// what a decoded picture may take.
PixelSize PixelsOf(Inches inches, double dpi) {
    // A side that rounds to nothing, such as 0.004 inches at 96 dpi, still gets one pixel.
    double width = std::max(1.0, std::round(inches.width * dpi));
    double height = std::max(1.0, std::round(inches.height * dpi));
    const double over = width * height / double(kMaxPicturePixels);
    if (over > 1) {
        // Dividing both sides by the square root of the excess keeps the proportions: at four
        // times the limit, each side is halved.
        width = std::max(1.0, std::floor(width / std::sqrt(over)));
        height = std::max(1.0, std::floor(height / std::sqrt(over)));
    }
    return {int(width), int(height)};
}

cairo_status_t AppendTo(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Something that draws the picture over (0, 0)-(width, height) of its own units.
struct Source {
    double width = 0;
    double height = 0;
    std::function<void(cairo_t *)> paint;
};

// Kinds left out here, and not played as metafiles, are refused at the end of ExportPicture.
bool IsBitmap(model::PictureKind kind) {
    using model::PictureKind;
    return kind == PictureKind::Bmp || kind == PictureKind::Png || kind == PictureKind::Jpeg || kind == PictureKind::Gif ||
           kind == PictureKind::Tiff;
}

ExportedPicture Failed(std::string why) {
    ExportedPicture exported;
    exported.failure = std::move(why);
    return exported;
}

// The source drawn into a PNG of `size` pixels or an SVG of `size` at `dpi`.
ExportedPicture Draw(const Source &source, PictureFormat format, PixelSize size, double dpi) {
    ExportedPicture exported;
    exported.width = size.width;
    exported.height = size.height;
    const double scale = format == PictureFormat::Svg ? kPointsPerInch / dpi : 1;
    const double width = size.width * scale, height = size.height * scale;
    const Surface surface(format == PictureFormat::Svg
                              ? cairo_svg_surface_create_for_stream(AppendTo, &exported.bytes, width, height)
                              : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height));
    if (format == PictureFormat::Svg) cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PT);
    {
        const CairoContext cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), width / source.width, height / source.height);
        source.paint(cr.get());
        ShowPage(cr.get());
    }
    cairo_status_t status = cairo_surface_status(surface.get());
    if (format == PictureFormat::Svg) {
        FinishSurface(surface.get());
        status = cairo_surface_status(surface.get());
    } else if (status == CAIRO_STATUS_SUCCESS && !EncodePng(surface.get(), exported.bytes)) {
        status = CAIRO_STATUS_WRITE_ERROR;
    }
    if (status != CAIRO_STATUS_SUCCESS) return Failed(std::string("it cannot be drawn: ") + cairo_status_to_string(status));
    return exported;
}

ExportedPicture ExportMetafile(const model::Document &document, size_t index, PictureFormat format, double dpi) {
    const model::Picture &picture = document.pictures[index];
    // A budget of its own for each export, so pictures exported earlier take nothing from this
    // one.
    PixelBudget budget;
    Metafile metafile(picture.data, budget);
    if (!metafile.ready()) return Failed("it is a metafile that cannot be played");
    if (!metafile.failure().empty()) return Failed(metafile.failure());
    Inches inches = PlaceableSize(picture.data);
    if (!inches.any()) inches = FrameSize(document, index);
    // Neither says how large it is on paper: a pixel for each of its units.
    if (!inches.any()) inches = {metafile.width() / dpi, metafile.height() / dpi};
    // The callback refers to the local metafile, so the source must not outlive this call; Draw
    // uses it before returning.
    const Source source{metafile.width(), metafile.height(), [&metafile](cairo_t *cr) { metafile.Play(cr); }};
    ExportedPicture exported = Draw(source, format, PixelsOf(inches, dpi), dpi);
    // The metafile is played inside Draw, so a failure met while playing shows only now, and the
    // file already made is dropped.
    if (!metafile.failure().empty()) return Failed(metafile.failure());
    return exported;
}

ExportedPicture ExportBitmap(const model::Picture &picture, PictureFormat format, double dpi) {
    PixelBudget budget;
    const Decoded decoded = DecodePicture(picture, budget);
    if (!decoded.surface) return Failed(decoded.failure);
    // Takes ownership of the decoded surface, which is then released on return.
    const Surface image(decoded.surface);
    const PixelSize size{cairo_image_surface_get_width(image.get()), cairo_image_surface_get_height(image.get())};
    const Source source{double(size.width), double(size.height), [&image](cairo_t *cr) {
                            cairo_set_source_surface(cr, image.get(), 0, 0);
                            cairo_paint(cr);
                        }};
    // The resolution matters only to an SVG here: 960 pixels at 96 dpi become 720 points, while a
    // PNG stays 960 pixels wide.
    return Draw(source, format, size, dpi);
}

}  // namespace

const char *ExtensionOf(PictureFormat format) { return format == PictureFormat::Svg ? "svg" : "png"; }

// The match is exact: "PNG" in capitals gives no format.
std::optional<PictureFormat> PictureFormatNamed(std::string_view name) {
    if (name == "png") return PictureFormat::Png;
    if (name == "svg") return PictureFormat::Svg;
    return std::nullopt;
}

// The index is checked before the picture is touched, and empty data is refused before its kind is
// looked at. `dpi` must be above zero, since sizes are divided by it.
ExportedPicture ExportPicture(const model::Document &document, size_t index, PictureFormat format, double dpi) {
    if (index >= document.pictures.size()) return Failed("the document has no such picture");
    const model::Picture &picture = document.pictures[index];
    if (picture.data.empty()) return Failed("the document holds no data for it");
    if (picture.kind == model::PictureKind::Wmf) return ExportMetafile(document, index, format, dpi);
    if (IsBitmap(picture.kind)) return ExportBitmap(picture, format, dpi);
    return Failed(std::string("pictures of its kind (") + model::NameOf(picture.kind) + ") cannot be converted");
}

}  // namespace ppt95::render
