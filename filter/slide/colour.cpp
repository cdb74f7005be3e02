/*
 * Turns colour references and a style's fill fields into host colours and a filled-in brush
 * record. ResolveFill clears the brush, picks a path by fill kind, and that path sends what it
 * needs to the host before storing the returned identifier. Each colour goes through
 * ResolveColour, which depends on the slide's colour count, the palette bases and the scheme
 * selector in the resume state, so those must be set before a fill is resolved. TintChannel stands
 * apart as plain arithmetic on one channel.
 */
#include "slide/colour.h"

#include <cstdlib>

#include "interface/graphic_modes.h"
#include "interface/output.h"
#include "io/buffered_reader.h"
#include "slide/fill_patterns.h"
#include "slide/picture.h"

namespace ppt95 {

namespace {

constexpr uint32_t kSchemeShift = 24;
constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr uint32_t kExplicitWhite = VwColourExplicit | kRgbMask;
constexpr uint32_t kPaletteMask = 0xFF;

constexpr uint32_t kPictureFillColour = 1;

enum FillKind : uint8_t {
    kFillSolid = 1,
    kFillKind2 = 2,
    kFillTransparentPattern = 3,
    kFillPattern = 4,
    kFillShaded = 5,
    kFillPictureFill = 6,
    kFillPicture = 7,
};

constexpr uint32_t kBitmapType = 0;
constexpr uint32_t kBitmapPixels = 8;
// Eight one-bit pixels would fit one byte, but each row is stored as a 16-bit word.
constexpr uint32_t kBitmapBytesPerRow = 2;
constexpr uint32_t kBitmapPlanes = 1;
constexpr uint32_t kBitmapBitsPerPixel = 1;

void SendValue(const FilterInstance &instance, uint32_t code, const uint32_t &value) noexcept {
    out::GraphicAttr(instance, code, sizeof(uint32_t), &value);
}

uint32_t Resolve(const FilterInstance &instance, uint32_t reference) noexcept {
    return ResolveColour(instance, reference, instance.resume.SchemeSelector);
}

// The pattern goes to the host through a block of its own; the host copies
// what it needs during the call.
uint32_t SendPatternBitmap(const FilterInstance &instance, uint32_t patternIndex) noexcept {
    Handle block = platform::GlobalAlloc(platform::kMovable, sizeof(PatternBitmap));
    uint32_t identifier = 0;
    {
        platform::Locked<PatternBitmap> bitmap(block);
        if (!bitmap) return identifier;
        *bitmap.get() = PatternBitmap{kBitmapType, kBitmapPixels,       kBitmapPixels, kBitmapBytesPerRow,
                                      kBitmapPlanes, kBitmapBitsPerPixel, {}};
        const PatternRows &rows = kFillPatterns[patternIndex];
        // Each row's eight bits land in the low byte of its word, leaving the high byte zero.
        for (size_t row = 0; row < kPatternRows; ++row) bitmap->Rows[row] = rows[row];
        out::Pattern(instance, *bitmap.get(), &identifier);
    }
    // The inner scope has ended the lock by now, so the block is not freed while still held.
    platform::GlobalFree(block);
    return identifier;
}

// Kinds 3 and 4. An index outside the pattern table leaves the brush as it
// was and sends nothing, like an unknown fill kind.
uint32_t ResolvePattern(FilterInstance &instance, BrushRecord &brush, StyleAtom &style,
                        uint32_t sectionFlag) noexcept {
    const bool transparent = style.FillKind == kFillTransparentPattern;
    // Kind 3 ignores its own code, and the change is made in the caller's style atom, which keeps
    // the checkerboard index afterwards.
    if (transparent) style.FillCode = kCheckerboardPattern;
    if (!IsFillPattern(style.FillCode)) return 0;
    brush.Identifier = SendPatternBitmap(instance, style.FillCode);
    brush.Style = VwBrushPattern;
    brush.Colour = Resolve(instance, style.FillColour1);
    SendValue(instance, VwAttrPatternForeground, Resolve(instance, style.FillColour1));
    // At the section start no modes or background are sent; the caller gets the second colour as
    // an unresolved reference instead.
    if (sectionFlag == kSectionStart) return style.FillColour2;
    if (transparent) {
        SetDrawMode(instance, VwDrawMask);
        SetBackMode(instance, VwBackTransparent);
        SendValue(instance, VwAttrBackColour, kExplicitWhite);
    } else {
        SetBackMode(instance, VwBackOpaque);
        SendValue(instance, VwAttrBackColour, Resolve(instance, style.FillColour2));
    }
    return 0;
}

uint32_t ResolveShaded(FilterInstance &instance, BrushRecord &brush, const StyleAtom &style,
                       uint32_t sectionFlag) noexcept {
    brush.Style = VwBrushGradient;
    uint32_t first = 0;
    uint32_t second = 0;
    // The output arguments run second, then first. The call has to precede the colour lines below
    // because a shading code may swap the two.
    brush.Identifier = SendGradient(instance, style, second, first);
    brush.Colour = Resolve(instance, first);
    if (sectionFlag == kDrawing) SendValue(instance, VwAttrBackColour, Resolve(instance, second));
    return second;
}

// A picture already at the host is referred to by its number; an index
// outside the picture table leaves the brush as it was and sends nothing.
void ResolvePictureFill(FilterInstance &instance, BrushRecord &brush, const StyleAtom &style) noexcept {
    const uint32_t index = style.FillCode;
    uint32_t number = 0;
    {
        platform::Locked<PictureEntry> table(instance.doc.PictureTable);
        if (index >= table.count()) return;
        PictureEntry *entry = &table[index];
        // Number 0 counts as not sent, and so does an entry whose recorded frame equals the
        // current one.
        const bool atHost = entry->PictureNumber != 0 && entry->PictureSentFrame != instance.resume.TextFrameNumber;
        number = atHost ? entry->PictureNumber : SendPictureFill(instance, index);
    }
    brush.Identifier = number;
    brush.Style = VwBrushPictureFill;
    brush.Colour = kPictureFillColour;
    // Advancing on reuse as well as on sending keeps the current frame apart from the one recorded
    // at sending; the 16-bit value wraps from 65535 to 0.
    instance.resume.TextFrameNumber = static_cast<uint16_t>(instance.resume.TextFrameNumber + 1);
}

// At the section start the picture's records follow the style atom at
// `position`; the walk's reader position is kept.
void ResolvePicture(FilterInstance &instance, uint32_t sectionFlag, uint32_t position) noexcept {
    BufferedReader *reader = instance.doc.DocumentReader;
    if (reader == nullptr) return;
    if (sectionFlag == kDrawing) {
        SendPictureObject(instance);
        return;
    }
    const uint32_t kept = ReaderTell(*reader);
    ReaderSeek(*reader, position, kSeekAbsolute);
    SendPictureObject(instance);
    ReaderSeek(*reader, kept, kSeekAbsolute);
}

}  // namespace

uint32_t ResolveColour(const FilterInstance &instance, uint32_t reference, uint32_t selector) noexcept {
    const uint32_t index = reference >> kSchemeShift;
    // The top byte is the scheme index. This test comes before the selector is looked at, so
    // 0xFF3366CC gives 0x023366CC under any selector, and a count of 0 makes every reference
    // explicit.
    if (index >= instance.doc.SlideColourCount) return VwColourExplicit + (reference & kRgbMask);
    const ResumeState &resume = instance.resume;
    switch (selector) {
        // With base 8, index 5 becomes palette entry 13; with base 250, index 10 wraps to entry 4.
        case kFirstMasterScheme: return VwColourPalette + ((index + resume.FirstMasterPaletteBase) & kPaletteMask);
        case kSecondMasterScheme: return VwColourPalette + ((index + resume.SecondMasterPaletteBase) & kPaletteMask);
        case kSlideScheme:
            // Here the slide's colours sit at the palette's start, so the index needs no base;
            // otherwise they share the second master's base.
            if (resume.FollowMasterObjects == 1) return VwColourPalette + index;
            return VwColourPalette + ((index + resume.SecondMasterPaletteBase) & kPaletteMask);
        default: return 0;
    }
}

uint32_t ResolveFill(FilterInstance &instance, BrushRecord &brush, StyleAtom &style, uint32_t sectionFlag,
                     uint32_t position) noexcept {
    // Style is left alone here, so an unknown kind, a bad index or kind 7 keeps the caller's brush
    // style with colour and identifier zero.
    brush.Colour = 0;
    brush.Identifier = 0;
    if (style.FillOff != 0) {
        brush.Style = VwBrushNone;
        return 0;
    }
    switch (style.FillKind) {
        case kFillSolid:
            brush.Style = VwBrushSolid;
            brush.Colour = Resolve(instance, style.FillColour1);
            return 0;
        case kFillKind2: brush.Style = VwBrushBackground; return 0;
        case kFillTransparentPattern:
        case kFillPattern: return ResolvePattern(instance, brush, style, sectionFlag);
        case kFillShaded: return ResolveShaded(instance, brush, style, sectionFlag);
        case kFillPictureFill: ResolvePictureFill(instance, brush, style); return 0;
        case kFillPicture: ResolvePicture(instance, sectionFlag, position); return 0;
        default: return 0;
    }
}

int TintChannel(int channel, int amount) noexcept {
    constexpr int64_t kQuadratic = 30874;
    constexpr int64_t kLinear = 530100;
    constexpr int64_t kConstant = 2274500;
    constexpr int64_t kScale = 10000;
    constexpr int64_t kFull = 255;
    // Amounts are signed bytes, whose products fit 32 bits; the wider type
    // only keeps an out-of-range caller from overflowing.
    const int64_t m = std::abs(static_cast<int64_t>(amount));
    // Needed as a special case: the formula gives 227 for m = 0, which would darken the channel.
    if (m == 0) return channel;
    // e is what full intensity becomes when darkened by m: 177 for 1, 133 for 2, 0 for 8. The
    // parabola climbs again for larger m, far past 255 at 127, hence the clamps below.
    const int64_t e = ((kQuadratic * m - kLinear) * m + kConstant) / kScale;
    const int64_t c = channel;
    // Darkening scales the channel by e/255, so 200 by 1 is 200 * 177 / 255 = 138. Lightening
    // blends it towards white by 255 - e, so 200 by -1 is 200 + 78 - 61 = 217.
    const int64_t f = amount > 0 ? c * e / kFull : c + (kFull - e) - c * (kFull - e) / kFull;
    if (f < 0) return 0;
    return static_cast<int>(f > kFull ? kFull : f);
}

}  // namespace ppt95
