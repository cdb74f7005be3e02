#include "render/picture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "render/bitmap_decoding.h"
#include "render/metafile_player.h"

namespace ppt95::render {
namespace {

bool Bitmapped(model::PictureKind kind) {
    using model::PictureKind;
    return kind == PictureKind::Bmp || kind == PictureKind::Png || kind == PictureKind::Jpeg || kind == PictureKind::Gif ||
           kind == PictureKind::Tiff;
}

}  // namespace

// Draws from the origin in the drawable's own units, so the caller sets position and scale
// beforehand. A drawable with no placeholder, metafile or image paints nothing.
void PaintDrawable(cairo_t *cr, const Drawable &drawable) {
    if (drawable.placeholder) return PaintPlaceholder(cr, drawable.width, drawable.height);
    if (drawable.metafile) return drawable.metafile->Play(cr);
    if (!drawable.image) return;
    cairo_save(cr);
    cairo_set_source_surface(cr, drawable.image, 0, 0);
    // Without padding, cairo would blend the edge pixels of a scaled image with the transparency
    // outside it.
    if (!IsVectorTarget(cr)) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, drawable.width, drawable.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Measures the two edges as device vectors, so rotation does not matter: 100 by 50 at scale 2,
// turned a quarter, still needs 200 by 100. A vector target gets an empty size.
PixelSize NeededSize(cairo_t *cr, double width, double height) {
    if (IsVectorTarget(cr)) return {};
    double ax = width, ay = 0, bx = 0, by = height;
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    // Whatever the page says, no more than a picture may have on a side.
    auto side = [](double x, double y) { return int(std::clamp(std::ceil(std::hypot(x, y)), 1.0, double(kMaxPicturePixels))); };
    return {side(ax, ay), side(bx, by)};
}

// budget is set only once a bitmap has been decoded, so other entries return nothing here.
PictureCache::Entry::~Entry() {
    if (budget) budget->Return(pixels);
}

PictureCache::PictureCache(const model::Document &document, uint64_t documentPixels)
    : document_(document), budget_(documentPixels) {
    for (size_t position = 0; position < document.slides.size(); ++position) {
        for (int index : document.slides[position].pictures()) lastUses_[index] = position;
    }
}

PictureCache::~PictureCache() = default;

// The last slide showing the picture or any other with the same bytes; a
// picture no slide names stays until the end.
size_t PictureCache::LastUse(int index) const {
    size_t last = 0;
    bool named = false;
    for (const auto &[other, position] : lastUses_) {
        // A shared entry must live until the latest use of its bytes: copies on slides 0 and 7
        // give 7. Indexes come from the document and may lie outside pictures, hence the range
        // checks.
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
    // The pointers go before the entries they point to, since the test reads lastUse through them.
    // Drawables from Get that point into a dropped entry are no longer valid.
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

namespace {

Drawable Placeholder() { return Drawable{nullptr, nullptr, 1, 1, true}; }

}  // namespace

void PictureCache::DecodeBitmap(Entry &entry, const model::Picture &picture, PixelSize need) {
    // The old pixels go back first, so that the new decode can use their share of the budget;
    // zeroing the count keeps them from being returned twice. Drawables handed out earlier for
    // this entry lose their image.
    entry.image.reset();
    budget_.Return(entry.pixels);
    entry.pixels = 0;
    Decoded decoded = DecodePicture(picture, budget_, need);
    if (decoded.surface) {
        entry.image.reset(decoded.surface);
        entry.drawable = {decoded.surface, nullptr, double(cairo_image_surface_get_width(decoded.surface)),
                          double(cairo_image_surface_get_height(decoded.surface))};
        entry.scaled = decoded.scaled;
        entry.stored = decoded.stored;
        entry.pixels = decoded.pixels;
        entry.budget = &budget_;
        entry.failure.clear();
        entry.reason.clear();
    } else {
        entry.drawable = Placeholder();
        entry.failure = "picture that cannot be decoded";
        entry.reason = decoded.failure;
    }
}

PictureCache::Entry *PictureCache::Decode(int index, PixelSize need) {
    auto entry = std::make_unique<Entry>();
    // Failures are stored as entries too, so a bad picture is not decoded afresh at each use. This
    // case sets no placeholder, unlike those below.
    if (index < 0 || size_t(index) >= document_.pictures.size()) {
        entry->failure = "picture reference outside the document";
        entry->reason = "the document has no such picture";
    } else if (document_.pictures[size_t(index)].data.empty()) {
        entry->failure = "picture without data";
        entry->reason = "the document holds no data for it";
        entry->drawable = Placeholder();
    } else if (Entry *same = SameBytesDecoded(index)) {
        // lastUse needs no update: LastUse already counted this index when the shared entry was
        // made.
        return same;
    } else {
        const model::Picture &picture = document_.pictures[size_t(index)];
        if (picture.kind == model::PictureKind::Wmf) {
            auto metafile = std::make_unique<Metafile>(picture.data, budget_);
            if (metafile->ready()) {
                entry->drawable = {nullptr, metafile.get(), metafile->width(), metafile->height()};
                entry->metafile = std::move(metafile);
            } else {
                entry->failure = "WMF picture that cannot be played";
                entry->reason = "it is a metafile that cannot be played";
                entry->drawable = Placeholder();
            }
        } else if (Bitmapped(picture.kind)) {
            DecodeBitmap(*entry, picture, need);
        } else {
            entry->failure = "picture of an unsupported kind";
            entry->reason = std::string("pictures of its kind (") + model::NameOf(picture.kind) + ") are not drawn";
            entry->drawable = Placeholder();
        }
    }
    entry->lastUse = LastUse(index);
    owned_.push_back(std::move(entry));
    return owned_.back().get();
}

size_t PictureCache::drawables() const {
    // Counting owned_ rather than entries_ counts a shared picture once.
    return size_t(std::count_if(owned_.begin(), owned_.end(),
                                [](const auto &entry) { return bool(entry->drawable) && !entry->drawable.placeholder; }));
}

namespace {

// A bitmap decoded smaller than stored is decoded again for a use that needs more.
bool NeedsMore(const Drawable &drawable, PixelSize stored, PixelSize need) {
    // An empty need sets no limit, so it asks for more. Otherwise, with 4000 stored and 1000
    // decoded, a need of 1600 does and 800 does not; a side already at its stored size never does.
    if (!need.any()) return true;
    return (need.width > drawable.width && drawable.width < stored.width) ||
           (need.height > drawable.height && drawable.height < stored.height);
}

}  // namespace

Drawable PictureCache::Get(int index, DrawStats &stats, PixelSize need) {
    auto found = entries_.find(index);
    if (found == entries_.end()) found = entries_.emplace(index, Decode(index, need)).first;
    Entry &entry = *found->second;
    // Also catches an entry shared from another index that was decoded smaller. After a failed
    // decode image is null, so it is not tried again here.
    if (entry.scaled && entry.drawable.image && NeedsMore(entry.drawable, entry.stored, need))
        DecodeBitmap(entry, document_.pictures[size_t(index)], need);
    // A metafile's bitmaps are decoded as it plays, so its failure can appear after the entry was
    // made and is asked for each time.
    const std::string &reason = entry.reason.empty() && entry.metafile ? entry.metafile->failure() : entry.reason;
    if (!reason.empty()) {
        // Runs at each Get, so a picture failing on three slides counts three times.
        ++stats.picturesFailed;
        stats.Skip(entry.failure.empty() ? "picture whose bitmap cannot be drawn" : entry.failure);
        stats.Warn("picture " + std::to_string(index + 1) + " on slide " + std::to_string(stats.slide) +
                   " could not be drawn: " + reason);
    }
    return entry.drawable;
}

}  // namespace ppt95::render
