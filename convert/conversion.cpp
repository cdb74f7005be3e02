#include "convert/conversion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <variant>

#include "convert/archival_loader.h"
#include "host/output/partial_copy.h"
#include "host/routine_guard.h"
#include "host/sink/atomic_files.h"
#include "convert/packages_loader.h"
#include "package/renditions.h"
#include "render/draw.h"
#include "render/picture_export.h"
#include "render/slide_text.h"

namespace ppt95::convert {
namespace {

constexpr const char *kCreator = "ppt95";
// 1 January 10000, in days since 1601: from then on a year has five digits.
constexpr double kLastDay = 3067671.0;

Result Failed(host::Failure failure, std::string reason) {
    Result result;
    result.failure = failure;
    result.reason = std::move(reason);
    return result;
}

Result FromDrawing(render::DrawResult drawn) {
    Result result;
    result.skipped = std::move(drawn.skipped);
    result.picturesFailed = drawn.picturesFailed;
    result.warnings = std::move(drawn.warnings);
    result.failure = drawn.failure;
    result.reason = std::move(drawn.reason);
    return result;
}

render::Drawing DrawingOf(const Options &options) {
    switch (options.target) {
    case Target::Png: return render::Drawing::Png;
    case Target::Svg: return render::Drawing::Svg;
    case Target::Html: return options.htmlFolder ? render::Drawing::HtmlFolder : render::Drawing::HtmlPage;
    default: return render::Drawing::Pdf;
    }
}

Result Drawn(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options,
             render::Drawing drawing) {
    render::DrawOptions drawOptions;
    drawOptions.drawing = drawing;
    drawOptions.extension = InfoOf(options.target).extension;
    drawOptions.dpi = options.dpi;
    drawOptions.deadline = options.deadline;
    drawOptions.deckSlides = options.deckSlides;
    return FromDrawing(render::Draw(document, sink, stem, drawOptions));
}

// The PDF drawn in memory, then rewritten by `rewrite` (which gives why it
// failed, or nothing) into the sink.
using Rewrite = std::function<std::string(std::string_view drawing, std::string &output)>;

Result Rewritten(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options,
                 const char *as, const Rewrite &rewrite) {
    sink::MemorySink drawing;
    Result result = Drawn(document, drawing, stem, options, render::Drawing::Pdf);
    if (result.failed()) return result;
    options.deadline.Check();
    const std::string name = stem + InfoOf(options.target).extension;
    std::string output;
    if (const std::string failure = rewrite(drawing.files().front().bytes, output); !failure.empty()) {
        result.failure = host::Failure::CannotWrite;
        result.reason = "cannot write " + sink.Where(name) + as + ": " + failure;
        return result;
    }
    drawing.Abandon();  // its memory, before the copy is handed on
    sink.Put(name, output);
    return result;
}

std::string DateText(const model::Document &document, const std::string &name) {
    const model::Property *property = document.property(name);
    const auto *time = property && !property->userDefined ? std::get_if<model::Time>(&property->value) : nullptr;
    if (!time || !(time->days > 0 && time->days < kLastDay)) return {};
    return time->Iso8601();
}

// The same fields as the plain PDF's, with the dates the document keeps.
pdfa::Metadata ArchivalMetadata(const model::Document &document) {
    pdfa::Metadata metadata{render::PropertyText(document, "title"), render::PropertyText(document, "author"),
                            render::PropertyText(document, "subject"), render::PropertyText(document, "keywords"),
                            kCreator, {}, {}, {}, {}};
    metadata.created = DateText(document, "created");
    metadata.modified = DateText(document, "last saved");
    metadata.customKey = output::kPartialCopyProperty;
    metadata.customValue = output::PartialCopyNote(document.warnings);
    return metadata;
}

Result Archival(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options) {
    if (const std::string problem = ArchivalModuleProblem(); !problem.empty())
        return Failed(host::Failure::CannotWrite,
                      "cannot write " + sink.Where(stem + InfoOf(options.target).extension) + " as PDF/A: " + problem);
    const pdfa::Metadata metadata = ArchivalMetadata(document);
    return Rewritten(document, sink, stem, options, " as PDF/A", [&](std::string_view drawing, std::string &output) {
        return WriteArchivalPdf(drawing, metadata, output);
    });
}

// A copy of a damaged deck names its losses inside itself, through the PDF
// library of the archival module; an undamaged one costs nothing more.
Result Pdf(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options) {
    const std::string partial = output::PartialCopyNote(document.warnings);
    if (partial.empty()) return Drawn(document, sink, stem, options, render::Drawing::Pdf);
    const std::string problem = ArchivalModuleProblem();
    if (problem.empty()) {
        return Rewritten(document, sink, stem, options, "", [&](std::string_view drawing, std::string &output) {
            return WritePdfWithInformation(drawing, output::kPartialCopyProperty, partial, output);
        });
    }
    Result result = Drawn(document, sink, stem, options, render::Drawing::Pdf);
    result.warnings.insert(result.warnings.begin(),
                           "the PDF does not name what the reading lost in its PartialCopy property, which the PDF/A "
                           "module writes: " + problem);
    return result;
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
                renditions[drawn[at]] =
                    render::ExportPicture(document, drawn[at], render::PictureFormat::Png, kRenditionDpi).bytes;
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

// Not drawn but packaged as editable slides, the package made whole in memory.
Result Packaged(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options) {
    const package::Renditions renditions = PngRenditions(document, options.deadline);
    if (options.deadline.Passed())
        return Failed(host::Failure::TimedOut, options.deadline.Exceeded() + " while drawing the pictures' renditions");
    const package::PackageResult made =
        MakePackage(options.target == Target::Odp ? PackageFormat::Odp : PackageFormat::Pptx, document, renditions,
                    options.deadline);
    Result result;
    result.skipped = made.leftOut;
    const std::string name = stem + InfoOf(options.target).extension;
    if (!made.error.empty()) {
        result.failure = host::Failure::CannotWrite;
        result.reason = "cannot write " + sink.Where(name) + ": " + made.error;
        return result;
    }
    sink.Put(name, made.bytes);
    return result;
}

Result Write(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options) {
    switch (InfoOf(options.target).writer) {
    case Writer::Renderer:
        if (options.target == Target::Pdf) return Pdf(document, sink, stem, options);
        return Drawn(document, sink, stem, options, DrawingOf(options));
    case Writer::Archival: return Archival(document, sink, stem, options);
    case Writer::Package: return Packaged(document, sink, stem, options);
    }
    return Failed(host::Failure::Internal, "internal error: no writer for the target");
}

// The files of `write`, or none of them when it failed.
Result Finished(sink::Sink &sink, const std::function<Result()> &write) {
    Result result;
    try {
        result = write();
    } catch (const host::BudgetExceeded &exceeded) {
        result = Failed(host::Failure::TimedOut, exceeded.what());
    } catch (const sink::WriteError &error) {
        result.failure = host::Failure::CannotWrite;
        result.reason = error.what();
    } catch (const std::bad_alloc &) {
        result = Failed(host::Failure::ReadFailed, host::kOutOfMemoryReason);
    }
    if (result.failed()) {
        sink.Abandon();
        result.files.clear();
    } else {
        result.files = sink.written();
    }
    return result;
}

}  // namespace

Result Convert(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options) {
    return Finished(sink, [&] { return Write(document, sink, stem, options); });
}

Result Thumbnail(const model::Document &document, sink::Sink &sink, const std::string &name, int longestSide,
                 const host::Deadline &deadline) {
    render::DrawOptions drawOptions;
    drawOptions.drawing = render::Drawing::Thumbnail;
    drawOptions.extension.clear();  // `name` is the file's whole name
    drawOptions.deadline = deadline;
    drawOptions.longestSide = longestSide;
    return Finished(sink, [&] { return FromDrawing(render::Draw(document, sink, name, drawOptions)); });
}

Result ConvertToFolder(const model::Document &document, const std::filesystem::path &folder, const std::string &stem,
                       const Options &options) {
    std::string error;
    if (!sink::PrepareOutputFolder(folder, error)) return Failed(host::Failure::CannotWrite, error);
    sink::FolderSink sink(folder);
    return Convert(document, sink, stem, options);
}

size_t FilesFor(const Options &options, size_t slides) {
    if (InfoOf(options.target).perSlide) return slides;
    if (options.target == Target::Html && options.htmlFolder) return 1 + 2 * slides;
    return 1;
}

}  // namespace ppt95::convert
