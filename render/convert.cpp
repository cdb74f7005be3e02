#include "render/convert.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "host/model/page_frame.h"
#include "host/output/output_files.h"
#include "host/output/partial_copy.h"
#include "odp/odp_writer.h"
#include "package/renditions.h"
#include "pptx/pptx_writer.h"
#include "render/archival_loader.h"
#include "render/handles.h"
#include "render/html_viewer.h"
#include "render/picture_cache.h"
#include "render/png_encoding.h"
#include "render/picture_export.h"
#include "render/resolution.h"
#include "render/slide_painter.h"
#include "render/slide_text.h"
#include "render/svg_text_layer.h"
#include "render/units.h"

namespace ppt95::render {
namespace {

namespace fs = std::filesystem;
using output::DiscardTemporary;
using output::MoveIntoPlace;
using output::TemporaryBeside;

// Thumbnails in the web viewer, as a share of the requested resolution.
constexpr double kThumbnailShare = 0.25;
constexpr const char *kCreator = "ppt95";
// 1 January 10000, in days since 1601: from then on a year has five digits.
constexpr double kLastDay = 3067671.0;

struct PageSize {
    double width = 0;   // points
    double height = 0;
};

// Goes from the slide's own units over inches to points: a frame 5760 units wide at 576 units to
// the inch is 10 inches, or 720 points.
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
    // Taking the larger of the two keeps the width at least as long as the digits, so the
    // subtraction below cannot wrap. Slide 7 in a deck reaching 120 becomes "-007".
    const size_t width = std::to_string(std::max(highest, number)).size();
    return stem + "-" + std::string(width - digits.size(), '0') + digits + extension;
}

// Starts from the deck's own count, so a selection of slides 3 and 4 out of 120 is still numbered
// with three digits. Positions count from 1, as they do in EachSlide.
int HighestNumber(const model::Document &document, int deckSlides) {
    int highest = deckSlides;
    int position = 0;
    for (const model::Slide &slide : document.slides) highest = std::max(highest, NumberOf(slide, ++position));
    return highest;
}

std::string CairoFailure(const fs::path &file, cairo_status_t status) {
    return "cannot write " + file.string() + ": " + cairo_status_to_string(status);
}

class Converter {
public:
    Converter(const model::Document &document, const ConvertOptions &options)
        : document_(document), options_(options), pictures_(document) {}

    // A temporary beside `file`, made by `create`, kept until the end so that
    // an abandoned conversion can remove what it began.
    fs::path Temporary(const fs::path &file, const std::function<void(const fs::path &)> &create) {
        // The path is handed back as a copy, because the list may move its elements when a nested
        // call adds another temporary, as Svg does within Html.
        temporaries_.push_back(TemporaryBeside(file, create));
        return temporaries_.back();
    }

    // Removes every file this conversion began or finished.
    void Abandon() {
        // The list also holds temporaries already moved or discarded. Errors from removing
        // finished files are put in `code` and ignored, so the deadline remains the failure
        // reported; emptying files_ keeps the result from naming files that are gone.
        std::error_code code;
        for (const fs::path &path : temporaries_) DiscardTemporary(path);
        for (const fs::path &path : files_) fs::remove_all(path, code);
        files_.clear();
    }

    int slideDrawn() const { return stats_.slide; }

    // Between pages: the deadline, with the next slide named should it have passed.
    void Before(const model::Slide &slide) {
        // The number is stored before the check, so that an exception thrown by it is reported
        // with this slide.
        stats_.slide = slide.number;
        options_.deadline.Check();
    }

    void Pdf(const fs::path &file) {
        // A copy of a damaged deck names its losses inside itself, through the
        // PDF library of the archival module; an undamaged one costs nothing more.
        if (const std::string partial = output::PartialCopyNote(document_.warnings); !partial.empty()) {
            const std::string problem = ArchivalModuleProblem();
            if (problem.empty()) {
                PartialPdf(file, partial);
                return;
            }
            stats_.Warn("the PDF does not name what the reading lost in its PartialCopy property, which the PDF/A "
                        "module writes: " + problem);
        }
        const PageSize first = FirstPage();
        Surface pdf;
        const fs::path temporary = Temporary(file, [&](const fs::path &path) {
            pdf.reset(cairo_pdf_surface_create(path.c_str(), first.width, first.height));
        });
        DrawPdf(pdf.get());
        Finish(pdf.get(), temporary, file);
    }

    // The PDF drawn in memory, then made archival into the temporary.
    void ArchivalPdf(const fs::path &file) {
        if (const std::string problem = ArchivalModuleProblem(); !problem.empty()) {
            error_ = "cannot write " + file.string() + " as PDF/A: " + problem;
            return;
        }
        const std::string drawing = PdfInMemory();
        if (Failed()) return;
        RewriteInto(file, " as PDF/A", [&](const fs::path &path) { return WriteArchivalPdf(drawing, ArchivalMetadata(), path); });
    }

    // The PDF drawn in memory, then written with the note in its document information.
    void PartialPdf(const fs::path &file, const std::string &partial) {
        const std::string drawing = PdfInMemory();
        if (Failed()) return;
        RewriteInto(file, "", [&](const fs::path &path) {
            return WritePdfWithInformation(drawing, output::kPartialCopyProperty, partial, path);
        });
    }

    std::string PdfInMemory() {
        std::string drawing;
        const PageSize first = FirstPage();
        {
            const Surface pdf(cairo_pdf_surface_create_for_stream(AppendTo, &drawing, first.width, first.height));
            DrawPdf(pdf.get());
            FinishSurface(pdf.get());
            InMemory(cairo_surface_status(pdf.get()));
        }
        return drawing;
    }

    // `file` written by `write` (which gives why it failed, or nothing) under a temporary name.
    void RewriteInto(const fs::path &file, const char *as, const std::function<std::string(const fs::path &)> &write) {
        options_.deadline.Check();
        std::string failure;
        const fs::path temporary = Temporary(file, [&](const fs::path &path) { failure = write(path); });
        if (!failure.empty()) {
            error_ = "cannot write " + file.string() + as + ": " + failure;
            DiscardTemporary(temporary);
            return;
        }
        if (MoveIntoPlace(temporary, file, error_)) Record(file);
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

    void Png(const fs::path &file, const model::Slide &slide, double dpi) {
        WritePng(file, PngBytes(slide, dpi));
    }

    // The first slide, its longest side `longestSide` pixels.
    void Thumbnail(const fs::path &file, int longestSide) {
        if (document_.slides.empty()) {
            error_ = "the presentation has no slide to draw";
            return;
        }
        Before(document_.slides.front());
        const model::Slide &slide = OnPage(document_.slides.front());
        const PageSize size = PageOf(slide);
        WritePng(file, Encoded(PaintInto(slide, FittedPixels(size.width, size.height, longestSide))));
    }

    void WritePng(const fs::path &file, const std::string &bytes) {
        if (Failed()) return;
        // Encoded before it is named: the file is written whole at once.
        if (output::WriteFileAtomically(file, bytes, error_)) Record(file);
    }

    // The viewer as one page: each slide's SVG inline, its thumbnail as data.
    void HtmlPage(const fs::path &file, const std::string &stem) {
        // Slides are gathered first and the page is written once at the end, so a failure part way
        // leaves no file to clean up.
        std::vector<ViewerSlide> slides;
        EachSlide([&](const model::Slide &slide, int) {
            // Numbered by place in the viewer, from 1, and not by the slide's own number, which
            // may have gaps in a selection.
            const int n = int(slides.size()) + 1;
            // The fields are filled by position; the three empty ones are the image name, the
            // inline SVG and the thumbnail. This form has no image file, and the other two are set
            // below.
            ViewerSlide viewer{n, {}, {}, {}, slide.bounds, PageOf(slide).width, PageOf(slide).height, OutlineTitle(slide),
                               SlideTextFrames(slide)};
            viewer.svg = InlineSvg(SvgText(slide), n);
            viewer.thumbnail = PngDataAddress(PngBytes(slide, options_.dpi * kThumbnailShare));
            slides.push_back(std::move(viewer));
        });
        // A slide that failed is still in the list, so the error must be looked at before the
        // viewer is written.
        if (!error_.empty()) return;
        bool written = false;
        const fs::path temporary = Temporary(file, [&](const fs::path &path) {
            written = WriteViewer(path, DocumentTitle(document_, stem), slides, error_);
        });
        if (!written) {
            DiscardTemporary(temporary);
            return;
        }
        if (MoveIntoPlace(temporary, file, error_)) Record(file);
    }

    // Drawn whole in memory, the text layer put over it, then written at once.
    void Svg(const fs::path &file, const model::Slide &slide) {
        const model::Rect page = model::PageFrame(slide);
        const double pointsPerUnit = kPointsPerInch / model::UnitsPerInchOf(slide);
        const std::string svg = WithTextLayer(SvgText(slide), slide, page, pointsPerUnit);
        if (Failed()) return;
        if (output::WriteFileAtomically(file, svg, error_)) Record(file);
    }

    // Every slide, one after another; stops at the first failure.
    void EachSlide(const std::function<void(const model::Slide &, int position)> &write) {
        for (size_t index = 0; index < document_.slides.size(); ++index) {
            // Checked before each slide, so a failure in the last one is left for the caller to
            // notice.
            if (!error_.empty()) return;
            Before(document_.slides[index]);
            // The slide passed on may be OnPage's copy, which a later slide can replace; the
            // callback must not keep a reference to it.
            write(OnPage(document_.slides[index]), int(index) + 1);
            pictures_.SlideDone(index);
        }
    }

    void Html(const fs::path &folder, const std::string &stem) {
        std::error_code code;
        // Each folder made on its own: once an interrupted run has removed the
        // temporary, nothing written later makes it again.
        const fs::path temporary = Temporary(folder, [&](const fs::path &path) { fs::create_directory(path, code); });
        if (!code) fs::create_directory(temporary / kSlidesFolder, code);
        if (!code) fs::create_directory(temporary / kThumbnailsFolder, code);
        if (code) {
            error_ = "cannot write " + folder.string() + ": " + code.message();
            DiscardTemporary(temporary);
            return;
        }
        std::vector<ViewerSlide> slides;
        EachSlide([&](const model::Slide &slide, int) {
            const int n = int(slides.size()) + 1;
            const int count = int(document_.slides.size());
            ViewerSlide viewer{n, ViewerSlideName(n, count), {}, ViewerThumbnailName(n, count), slide.bounds, PageOf(slide).width, PageOf(slide).height,
                               OutlineTitle(slide), SlideTextFrames(slide)};
            Svg(temporary / viewer.image, slide);
            if (error_.empty()) Png(temporary / viewer.thumbnail, slide, options_.dpi * kThumbnailShare);
            slides.push_back(std::move(viewer));
        });
        if (error_.empty()) WriteViewer(temporary / "index.html", DocumentTitle(document_, stem), slides, error_);
        if (!error_.empty()) {
            DiscardTemporary(temporary);
            return;
        }
        std::vector<fs::path> written;
        written.push_back(folder / "index.html");
        for (const ViewerSlide &slide : slides) {
            written.push_back(folder / slide.image);
            written.push_back(folder / slide.thumbnail);
        }
        if (!MoveIntoPlace(temporary, folder, error_)) return;
        files_ = std::move(written);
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

    // Cairo's write callback for output held in memory; the closure must be a std::string.
    static cairo_status_t AppendTo(void *closure, const unsigned char *data, unsigned int length) {
        static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }

    // Keeps the first failure, since later ones often only follow from it.
    void InMemory(cairo_status_t status) {
        if (status != CAIRO_STATUS_SUCCESS && error_.empty())
            error_ = std::string("cannot draw a slide: ") + cairo_status_to_string(status);
    }

    // After an earlier failure a file is not listed as a result.
    void Record(const fs::path &file) {
        if (error_.empty()) files_.push_back(file);
    }

    ConvertResult Result() {
        ConvertResult result;
        result.files = files_;
        result.skipped = stats_.skipped;
        result.picturesFailed = stats_.picturesFailed;
        result.warnings = stats_.warnings;
        result.error = error_;
        return result;
    }

    bool Failed() const { return !error_.empty(); }

private:
    // The slide itself, or when its frame cannot give a page, a copy of it on the standard page.
    const model::Slide &OnPage(const model::Slide &slide) {
        // Warns on each call for such a slide, so the slide loops call it once per slide. The
        // reference returned leads either into the document or to the one copy held here, which
        // the next slide without a usable frame overwrites.
        if (model::HasUsableFrame(slide)) return slide;
        stats_.Warn("slide " + std::to_string(slide.number) + " has no usable size; drawn on the standard page");
        onStandardPage_ = slide;
        onStandardPage_->bounds = model::StandardFrame(slide);
        return *onStandardPage_;
    }

    void Paint(cairo_t *cr, const model::Slide &slide, double width, double height) {
        // The painter gets the deadline as well, so a passed budget can stop it within a page and
        // not only between pages.
        stats_.slide = slide.number;
        PaintSlide(cr, SlideContext{slide, pictures_, stats_, &options_.deadline}, width, height);
    }

    PageSize FirstPage() const {
        // A document without slides has no frame to go by, so it gets a page of 10 x 7.5 inches.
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

    // The same fields as the plain PDF's, with the dates the document keeps.
    pdfa::Metadata ArchivalMetadata() const {
        pdfa::Metadata metadata{PropertyText(document_, "title"), PropertyText(document_, "author"),
                                PropertyText(document_, "subject"), PropertyText(document_, "keywords"), kCreator,
                                {}, {}, {}, {}};
        metadata.created = DateText("created");
        metadata.modified = DateText("last saved");
        metadata.customKey = output::kPartialCopyProperty;
        metadata.customValue = output::PartialCopyNote(document_.warnings);
        return metadata;
    }

    std::string DateText(const std::string &name) const {
        const model::Property *property = document_.property(name);
        // A property the user defined under the same name does not count, and neither does one
        // whose value is not a time; both give no date.
        const auto *time = property && !property->userDefined ? std::get_if<model::Time>(&property->value) : nullptr;
        // Written as a negated range so that a value that is not a number fails it too. Zero days,
        // meaning no date, is left out as well.
        if (!time || !(time->days > 0 && time->days < kLastDay)) return {};
        return time->Iso8601();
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
            // An empty property is left out instead of being written as an empty field.
            if (!value.empty()) cairo_pdf_surface_set_metadata(surface, field, value.c_str());
        }
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, kCreator);
    }

    // Writes what is left of the file; the surface's handle frees it.
    void Finish(cairo_surface_t *surface, const fs::path &temporary, const fs::path &file) {
        FinishSurface(surface);
        const cairo_status_t status = cairo_surface_status(surface);
        Complete(status, temporary, file);
    }

    void Complete(cairo_status_t status, const fs::path &temporary, const fs::path &file) {
        if (status != CAIRO_STATUS_SUCCESS) {
            if (error_.empty()) error_ = CairoFailure(file.parent_path(), status);
            // The incomplete file is removed here, and the final name is left untouched.
            DiscardTemporary(temporary);
            return;
        }
        if (MoveIntoPlace(temporary, file, error_)) Record(file);
    }

    const model::Document &document_;
    const ConvertOptions &options_;
    PictureCache pictures_;
    DrawStats stats_;
    // Holds the slide copy that OnPage returns a reference to, so that it lives as long as the
    // slide is being drawn.
    std::optional<model::Slide> onStandardPage_;
    std::vector<fs::path> files_;
    std::vector<fs::path> temporaries_;
    // Empty while all is well; it doubles as the signal that stops the slide loop.
    std::string error_;
};

void Run(Converter &converter, const model::Document &document, const fs::path &folder, const std::string &stem,
         const ConvertOptions &options) {
    const std::string extension = InfoOf(options.target).extension;
    // Worked out once for the whole run, so that all file names get the same number of digits.
    const int highest = HighestNumber(document, options.deckSlides);
    switch (options.target) {
    case Target::Pdf: converter.Pdf(folder / (stem + extension)); break;
    case Target::Pdfa: converter.ArchivalPdf(folder / (stem + extension)); break;
    case Target::Png:
        converter.EachSlide([&](const model::Slide &slide, int position) {
            // A slide without a number of its own is named by its position in the document.
            converter.Png(folder / SlideFileName(stem, NumberOf(slide, position), highest, extension), slide, options.dpi);
        });
        break;
    case Target::Svg:
        converter.EachSlide([&](const model::Slide &slide, int position) {
            converter.Svg(folder / SlideFileName(stem, NumberOf(slide, position), highest, extension), slide);
        });
        break;
    case Target::Html:
        if (options.htmlFolder) converter.Html(folder / stem, stem);
        else converter.HtmlPage(folder / (stem + extension), stem);
        break;
    case Target::Pptx:
    case Target::Odp: break;  // packaged, not drawn
    }
}

// Each metafile a slide shows, drawn once as a PNG for the packages' readers
// that draw no metafile: the pictures on a few threads at once, since
// encoding the pixels takes most of a package's time.
package::Renditions PngRenditions(const model::Document &document, const host::Deadline &deadline) {
    constexpr double kRenditionDpi = 96;
    constexpr unsigned kMostThreads = 4;
    std::set<int> held;
    for (const model::Slide &slide : document.slides) held.insert(slide.number);
    std::vector<size_t> drawn;  // the pictures to draw, each of bytes no other before it has
    std::vector<size_t> twinOf(document.pictures.size(), SIZE_MAX);
    for (size_t index = 0; index < document.pictures.size(); ++index) {
        const model::Picture &picture = document.pictures[index];
        if (!package::WantsRendition(picture.kind) || picture.data.empty()) continue;
        if (std::none_of(picture.slides.begin(), picture.slides.end(), [&](int slide) { return held.count(slide) != 0; })) continue;
        const auto twin = std::find_if(drawn.begin(), drawn.end(), [&](size_t other) {
            const std::vector<uint8_t> &bytes = document.pictures[other].data;
            return bytes.size() == picture.data.size() && std::equal(bytes.begin(), bytes.end(), picture.data.begin());
        });
        if (twin != drawn.end()) twinOf[index] = *twin;
        else drawn.push_back(index);
    }
    package::Renditions renditions(document.pictures.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t at = next++; at < drawn.size() && !deadline.Passed(); at = next++) {
            try {
                renditions[drawn[at]] = ExportPicture(document, drawn[at], PictureFormat::Png, kRenditionDpi).bytes;
            } catch (const std::exception &) {
                renditions[drawn[at]].clear();  // a picture without a rendition still has its original
            }
        }
    };
    const unsigned threads = std::min<unsigned>({kMostThreads, std::max(1u, std::thread::hardware_concurrency()), unsigned(drawn.size())});
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break;  // fewer threads, the same pictures
        }
    }
    work();
    for (std::thread &helper : helpers) helper.join();
    for (size_t index = 0; index < twinOf.size(); ++index)
        if (twinOf[index] != SIZE_MAX) renditions[index] = renditions[twinOf[index]];
    return renditions;
}

// Not drawn but packaged as editable slides.
ConvertResult Package(const model::Document &document, const fs::path &file, Target target, const host::Deadline &deadline) {
    const package::Renditions renditions = PngRenditions(document, deadline);
    if (deadline.Passed()) {
        ConvertResult late;
        late.error = deadline.Exceeded() + " while drawing the pictures' renditions";
        late.outOfTime = true;
        return late;
    }
    package::WriteResult written =
        target == Target::Odp ? odp::WritePresentation(document, file, renditions) : pptx::WritePresentation(document, file, renditions);
    ConvertResult result;
    result.skipped = std::move(written.leftOut);
    result.error = std::move(written.error);
    if (result.error.empty()) result.files.push_back(file);
    return result;
}

}  // namespace

ConvertResult ConvertThumbnail(const model::Document &document, const fs::path &file, int longestSide,
                               const host::Deadline &deadline) {
    ConvertOptions options;
    options.target = Target::Png;
    options.deadline = deadline;
    Converter converter(document, options);
    try {
        converter.Thumbnail(file, longestSide);
    } catch (const host::BudgetExceeded &exceeded) {
        converter.Abandon();
        ConvertResult result = converter.Result();
        result.error = std::string(exceeded.what()) + " while drawing the first slide";
        result.outOfTime = true;
        return result;
    }
    return converter.Result();
}

ConvertResult Convert(const model::Document &document, const fs::path &folder, const std::string &stem,
                      const ConvertOptions &options) {
    std::string error;
    if (!output::PrepareOutputFolder(folder, error)) {
        ConvertResult result;
        result.error = error;
        return result;
    }
    if (options.target == Target::Pptx || options.target == Target::Odp)
        return Package(document, folder / (stem + InfoOf(options.target).extension), options.target, options.deadline);
    Converter converter(document, options);
    try {
        Run(converter, document, folder, stem, options);
    } catch (const host::BudgetExceeded &exceeded) {
        converter.Abandon();
        ConvertResult result = converter.Result();
        const int slide = converter.slideDrawn();
        result.error = std::string(exceeded.what()) + (slide > 0 ? " while drawing slide " + std::to_string(slide) : "");
        result.outOfTime = true;
        return result;
    }
    return converter.Result();
}

}  // namespace ppt95::render
