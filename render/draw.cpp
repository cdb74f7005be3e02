#include "render/draw.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "host/model/page_frame.h"
#include "render/handles.h"
#include "render/html_viewer.h"
#include "render/picture_cache.h"
#include "render/png_encoding.h"
#include "render/resolution.h"
#include "render/slide_painter.h"
#include "render/slide_text.h"
#include "render/svg_text_layer.h"
#include "render/units.h"

namespace ppt95::render {
namespace {

namespace fs = std::filesystem;

// Thumbnails in the web viewer, as a share of the requested resolution.
constexpr double kThumbnailShare = 0.25;
constexpr const char *kCreator = "ppt95";

struct PageSize {
    double width = 0;   // points
    double height = 0;
};

PageSize PageOf(const model::Slide &slide) {
    const double perInch = model::UnitsPerInchOf(slide);
    const model::Rect frame = model::PageFrame(slide);
    return {double(frame.width()) * kPointsPerInch / perInch, double(frame.height()) * kPointsPerInch / perInch};
}

// Files of one slide are named by the slide's number, so that a selection
// gives the same names as the whole document.
int NumberOf(const model::Slide &slide, int position) { return slide.number > 0 ? slide.number : position; }

// "<stem>-07<extension>": numbers as wide as the deck's highest, so that names sort.
std::string SlideFileName(const std::string &stem, int number, int highest, const std::string &extension) {
    const std::string digits = std::to_string(number);
    const size_t width = std::to_string(std::max(highest, number)).size();
    return stem + "-" + std::string(width - digits.size(), '0') + digits + extension;
}

int HighestNumber(const model::Document &document, int deckSlides) {
    int highest = deckSlides;
    int position = 0;
    for (const model::Slide &slide : document.slides) highest = std::max(highest, NumberOf(slide, ++position));
    return highest;
}

class Drawer {
public:
    Drawer(const model::Document &document, sink::Sink &sink, const DrawOptions &options)
        : document_(document), sink_(sink), options_(options), pictures_(document) {}

    int slideDrawn() const { return stats_.slide; }
    sink::Sink &sink() { return sink_; }

    // Between pages: the deadline, with the next slide named should it have passed.
    void Before(const model::Slide &slide) {
        stats_.slide = slide.number;
        options_.deadline.Check();
    }

    // Drawn page by page into the file as cairo writes it.
    void Pdf(const std::string &name) {
        const std::unique_ptr<sink::File> file = sink_.Create(name);
        StreamTarget target{file.get(), {}};
        const PageSize first = FirstPage();
        {
            const Surface pdf(cairo_pdf_surface_create_for_stream(WriteTo, &target, first.width, first.height));
            DrawPdf(pdf.get());
            FinishSurface(pdf.get());
            if (!target.error.empty()) throw sink::WriteError(target.error);
            InMemory(cairo_surface_status(pdf.get()));
        }
        if (!Failed()) file->Commit();
    }

    // The slide drawn into pixels at `dpi` (fewer where the page would be too large).
    Surface PaintPixels(const model::Slide &slide, double dpi) {
        const PageSize size = PageOf(slide);
        const PixelExtent pixels = PagePixels(size.width, size.height, dpi);
        if (pixels.reduced) stats_.Skip(kPageResolutionLowered);
        return PaintInto(slide, pixels);
    }

    Surface PaintInto(const model::Slide &slide, const PixelExtent &pixels) {
        Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height));
        Paint(CairoContext(cairo_create(image.get())).get(), slide, pixels.width, pixels.height);
        options_.deadline.Check();  // encoding a large page takes as long as drawing it
        return image;
    }

    // Encoded before it is named: the file is written whole at once.
    void Png(sink::Sink &into, const std::string &name, const model::Slide &slide, double dpi) {
        const std::string bytes = PngBytes(slide, dpi);
        if (!Failed()) into.Put(name, bytes);
    }

    // The picture a file manager shows of the file.
    void Thumbnail(const std::string &name, int longestSide) {
        if (document_.slides.empty()) return Fail(host::Failure::CannotWrite, "the presentation has no slide to draw");
        Before(document_.slides.front());
        const model::Slide &slide = OnPage(document_.slides.front());
        const PageSize size = PageOf(slide);
        const std::string bytes = Encoded(PaintInto(slide, FittedPixels(size.width, size.height, longestSide)));
        if (!Failed()) sink_.Put(name, bytes);
    }

    // The viewer as one page: each slide's SVG inline, its thumbnail as data.
    void HtmlPage(const std::string &name, const std::string &stem) {
        std::vector<ViewerSlide> slides;
        EachSlide([&](const model::Slide &slide, int) {
            const int n = int(slides.size()) + 1;
            ViewerSlide viewer{n, {}, {}, {}, slide.bounds, PageOf(slide).width, PageOf(slide).height, OutlineTitle(slide),
                               SlideTextFrames(slide)};
            viewer.svg = InlineSvg(SvgText(slide), n);
            viewer.thumbnail = PngDataAddress(PngBytes(slide, options_.dpi * kThumbnailShare));
            slides.push_back(std::move(viewer));
        });
        if (!Failed()) sink_.Put(name, ViewerPage(DocumentTitle(document_, stem), slides));
    }

    // Drawn whole in memory, the text layer put over it, then written at once.
    void Svg(sink::Sink &into, const std::string &name, const model::Slide &slide) {
        const model::Rect page = model::PageFrame(slide);
        const double pointsPerUnit = kPointsPerInch / model::UnitsPerInchOf(slide);
        const std::string svg = WithTextLayer(SvgText(slide), slide, page, pointsPerUnit);
        if (!Failed()) into.Put(name, svg);
    }

    // Every slide, one after another; stops at the first failure.
    void EachSlide(const std::function<void(const model::Slide &, int position)> &write) {
        for (size_t index = 0; index < document_.slides.size(); ++index) {
            if (Failed()) return;
            Before(document_.slides[index]);
            write(OnPage(document_.slides[index]), int(index) + 1);
            pictures_.SlideDone(index);
        }
    }

    // The viewer as a folder that appears whole: index.html beside the slides and thumbnails.
    void Html(const std::string &name, const std::string &stem) {
        const std::unique_ptr<sink::Folder> folder = sink_.CreateFolder(name);
        const std::unique_ptr<sink::Folder> images = folder->CreateFolder(kSlidesFolder);
        const std::unique_ptr<sink::Folder> thumbnails = folder->CreateFolder(kThumbnailsFolder);
        std::vector<ViewerSlide> slides;
        EachSlide([&](const model::Slide &slide, int) {
            const int n = int(slides.size()) + 1;
            const int count = int(document_.slides.size());
            ViewerSlide viewer{n, ViewerSlideName(n, count), {}, ViewerThumbnailName(n, count), slide.bounds, PageOf(slide).width,
                               PageOf(slide).height, OutlineTitle(slide), SlideTextFrames(slide)};
            Svg(*images, fs::path(viewer.image).filename().string(), slide);
            if (!Failed()) Png(*thumbnails, fs::path(viewer.thumbnail).filename().string(), slide, options_.dpi * kThumbnailShare);
            slides.push_back(std::move(viewer));
        });
        if (Failed()) return;
        folder->Put("index.html", ViewerPage(DocumentTitle(document_, stem), slides));
        images->Commit();
        thumbnails->Commit();
        folder->Commit();
    }

    // A slide as an SVG document or a PNG picture held in memory.
    std::string SvgText(const model::Slide &slide) {
        std::string text;
        const PageSize size = PageOf(slide);
        // Held by handles: drawing may stop with an exception.
        const Surface svg(cairo_svg_surface_create_for_stream(AppendTo, &text, size.width, size.height));
        cairo_surface_t *surface = svg.get();
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
        {
            const CairoContext context(cairo_create(surface));
            Paint(context.get(), slide, size.width, size.height);
            ShowPage(context.get());
        }
        FinishSurface(surface);
        InMemory(cairo_surface_status(surface));
        return text;
    }

    std::string PngBytes(const model::Slide &slide, double dpi) { return Encoded(PaintPixels(slide, dpi)); }

    std::string Encoded(const Surface &image) {
        std::string bytes;
        const cairo_status_t status = cairo_surface_status(image.get());
        if (status != CAIRO_STATUS_SUCCESS) {
            InMemory(status);
        } else if (!EncodePng(image.get(), bytes)) {
            InMemory(CAIRO_STATUS_WRITE_ERROR);
        }
        return bytes;
    }

    static cairo_status_t AppendTo(void *closure, const unsigned char *data, unsigned int length) {
        static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }

    // Memory running out is the conversion's to report, as everywhere else.
    void InMemory(cairo_status_t status) {
        if (status == CAIRO_STATUS_SUCCESS || Failed()) return;
        if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
        Fail(host::Failure::CannotWrite, std::string("cannot draw a slide: ") + cairo_status_to_string(status));
    }

    void Fail(host::Failure failure, std::string reason) {
        if (Failed()) return;
        result_.failure = failure;
        result_.reason = std::move(reason);
    }

    DrawResult Result() {
        result_.skipped = stats_.skipped;
        result_.picturesFailed = stats_.picturesFailed;
        result_.warnings = stats_.warnings;
        return result_;
    }

    bool Failed() const { return result_.failed(); }

private:
    // Where cairo's stream goes; a failure is kept, as nothing may be thrown through cairo.
    struct StreamTarget {
        sink::File *file;
        std::string error;
    };

    static cairo_status_t WriteTo(void *closure, const unsigned char *data, unsigned int length) {
        auto *target = static_cast<StreamTarget *>(closure);
        if (!target->error.empty()) return CAIRO_STATUS_WRITE_ERROR;
        try {
            target->file->Write(std::string_view(reinterpret_cast<const char *>(data), length));
            return CAIRO_STATUS_SUCCESS;
        } catch (const std::bad_alloc &) {
            return CAIRO_STATUS_NO_MEMORY;
        } catch (const std::exception &error) {
            target->error = error.what();
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }

    // The slide itself, or when its frame cannot give a page, a copy of it on the standard page.
    const model::Slide &OnPage(const model::Slide &slide) {
        if (model::HasUsableFrame(slide)) return slide;
        stats_.Warn("slide " + std::to_string(slide.number) + " has no usable size; drawn on the standard page");
        onStandardPage_ = slide;
        onStandardPage_->bounds = model::StandardFrame(slide);
        return *onStandardPage_;
    }

    void Paint(cairo_t *cr, const model::Slide &slide, double width, double height) {
        stats_.slide = slide.number;
        PaintSlide(cr, SlideContext{slide, pictures_, stats_, &options_.deadline}, width, height);
    }

    PageSize FirstPage() const {
        return document_.slides.empty() ? PageSize{720, 540} : PageOf(document_.slides.front());
    }

    // Every slide a page, each in the outline under its title.
    void DrawPdf(cairo_surface_t *surface) {
        SetMetadata(surface);
        const CairoContext context(cairo_create(surface));
        cairo_t *cr = context.get();
        int page = 0;
        for (size_t position = 0; position < document_.slides.size(); ++position) {
            Before(document_.slides[position]);
            const model::Slide &slide = OnPage(document_.slides[position]);
            const PageSize size = PageOf(slide);
            cairo_pdf_surface_set_size(surface, size.width, size.height);
            Paint(cr, slide, size.width, size.height);
            ShowPage(cr);
            pictures_.SlideDone(position);
            ++page;
            const std::string link = "page=" + std::to_string(page);
            cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, OutlineTitle(slide).c_str(), link.c_str(),
                                          cairo_pdf_outline_flags_t(0));
        }
    }

    void SetMetadata(cairo_surface_t *surface) {
        const std::pair<cairo_pdf_metadata_t, const char *> fields[] = {
            {CAIRO_PDF_METADATA_TITLE, "title"},
            {CAIRO_PDF_METADATA_AUTHOR, "author"},
            {CAIRO_PDF_METADATA_SUBJECT, "subject"},
            {CAIRO_PDF_METADATA_KEYWORDS, "keywords"},
        };
        for (const auto &[field, name] : fields) {
            const std::string value = PropertyText(document_, name);
            if (!value.empty()) cairo_pdf_surface_set_metadata(surface, field, value.c_str());
        }
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, kCreator);
    }

    const model::Document &document_;
    sink::Sink &sink_;
    const DrawOptions &options_;
    PictureCache pictures_;
    DrawStats stats_;
    std::optional<model::Slide> onStandardPage_;
    DrawResult result_;
};

void Run(Drawer &drawer, const model::Document &document, const std::string &stem, const DrawOptions &options) {
    const std::string &extension = options.extension;
    const int highest = HighestNumber(document, options.deckSlides);
    switch (options.drawing) {
    case Drawing::Pdf: drawer.Pdf(stem + extension); break;
    case Drawing::Png:
        drawer.EachSlide([&](const model::Slide &slide, int position) {
            drawer.Png(drawer.sink(), SlideFileName(stem, NumberOf(slide, position), highest, extension), slide, options.dpi);
        });
        break;
    case Drawing::Svg:
        drawer.EachSlide([&](const model::Slide &slide, int position) {
            drawer.Svg(drawer.sink(), SlideFileName(stem, NumberOf(slide, position), highest, extension), slide);
        });
        break;
    case Drawing::HtmlPage: drawer.HtmlPage(stem + extension, stem); break;
    case Drawing::HtmlFolder: drawer.Html(stem, stem); break;
    case Drawing::Thumbnail: drawer.Thumbnail(stem + extension, options.longestSide); break;
    }
}

}  // namespace

DrawResult Draw(const model::Document &document, sink::Sink &sink, const std::string &stem, const DrawOptions &options) {
    Drawer drawer(document, sink, options);
    try {
        Run(drawer, document, stem, options);
    } catch (const host::BudgetExceeded &exceeded) {
        const int slide = drawer.slideDrawn();
        drawer.Fail(host::Failure::TimedOut,
                    std::string(exceeded.what()) + (slide > 0 ? " while drawing slide " + std::to_string(slide) : ""));
    } catch (const sink::WriteError &error) {
        drawer.Fail(host::Failure::CannotWrite, error.what());
    }
    return drawer.Result();
}

}  // namespace ppt95::render
