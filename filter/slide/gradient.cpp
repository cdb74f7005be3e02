/*
 * Turns the shading code of a shaded fill into a gradient record and a pair of colours, and sends
 * the record to the host. SendGradient decodes the code through ShadingFor, takes both colours
 * from the style, replaces the second by a tint of the first when the code's top byte is zero, and
 * only then applies the swap. The tint needs channel values, so RgbOf resolves a scheme reference
 * through the slide's or a master's colour table, within the count that SendPalette stored.
 */
#include "slide/gradient.h"

#include "interface/output.h"
#include "slide/colour.h"

namespace ppt95 {

namespace {

constexpr uint32_t kShapeBits = 0xF;
constexpr uint32_t kFirstCentredShape = 5;
constexpr uint32_t kVariantBits = 0xF00;
constexpr uint32_t kFirstVariant = 0x100;
constexpr uint32_t kSwappedVariant = 0x300;
constexpr uint32_t kCodeBits = 0xFFF;
constexpr uint32_t kHalf = 50;
constexpr uint32_t kWhole = 100;

constexpr uint32_t kSchemeShift = 24;
constexpr uint32_t kAmountShift = 16;
constexpr uint32_t kByteMask = 0xFF;
constexpr uint32_t kExplicitScheme = 0xFF000000;
constexpr uint32_t kGreenShift = 8;
constexpr uint32_t kBlueShift = 16;

void SetAngle(Shading &shading, uint32_t angle) noexcept { shading.gradient.Angle = angle; }

// Swap is only turned on here: passing false leaves a swap that the variant bits have already set.
void SetFocus(Shading &shading, uint32_t x, uint32_t y, bool swap) noexcept {
    shading.gradient.FocusX = x;
    shading.gradient.FocusY = y;
    if (swap) shading.swap = true;
}

struct Rgb {
    uint32_t red, green, blue;
};

// The scheme table whose entries the selector's colours come from; null
// when that table is absent.
const ColourTable *SchemeTable(const FilterInstance &instance, const ColourTable *firstMaster,
                               const ColourTable *secondMaster, uint32_t selector) noexcept {
    switch (selector) {
        case kSlideScheme: return &instance.resume.SlideColourTable;
        case kFirstMasterScheme: return firstMaster;
        case kSecondMasterScheme: return secondMaster;
        default: return nullptr;
    }
}

// Red sits in the lowest byte, so 0x00112233 gives red 0x33, green 0x22 and blue 0x11.
Rgb ExplicitRgb(uint32_t reference) noexcept {
    return {reference & kByteMask, (reference >> kGreenShift) & kByteMask, (reference >> kBlueShift) & kByteMask};
}

// The red, green and blue that a colour reference stands for. A scheme entry
// that its table does not hold falls back to the reference's own bits.
Rgb RgbOf(const FilterInstance &instance, uint32_t reference) noexcept {
    // The top byte is the entry index. It is held against the slide's count first, even when the
    // selector picks a master's table.
    const uint32_t index = reference >> kSchemeShift;
    if (index >= instance.doc.SlideColourCount) return ExplicitRgb(reference);
    // Both locks last until the return, because the entry is read in place from the locked table.
    platform::Locked<ColourTable> first(instance.doc.FirstMasterColours);
    platform::Locked<ColourTable> second(instance.doc.SecondMasterColours);
    const ColourTable *table = SchemeTable(instance, first.count() > 0 ? first.get() : nullptr,
                                           second.count() > 0 ? second.get() : nullptr, instance.resume.SchemeSelector);
    // The count is a stored field and may exceed the array, so the capacity bounds the index
    // separately.
    if (table == nullptr || index >= table->count || index >= kColourTableCapacity) return ExplicitRgb(reference);
    const ColourEntry &entry = table->entries[index];
    return {entry.red & kByteMask, entry.green & kByteMask, entry.blue & kByteMask};
}

uint32_t TintedColour(const Rgb &rgb, int amount) noexcept {
    return kExplicitScheme + static_cast<uint32_t>(TintChannel(static_cast<int>(rgb.blue), amount)) * 65536 +
           static_cast<uint32_t>(TintChannel(static_cast<int>(rgb.green), amount)) * 256 +
           static_cast<uint32_t>(TintChannel(static_cast<int>(rgb.red), amount));
}

}  // namespace

Shading ShadingFor(uint32_t fillCode) noexcept {
    Shading shading{};
    // Shapes 5 to 15 spread from a focus point and lower ones are linear: 0x301 has shape 1, 0x105
    // has shape 5.
    shading.gradient.Kind = (fillCode & kShapeBits) >= kFirstCentredShape ? uint32_t{VwGradientFromFocus} : uint32_t{VwGradientLinear};
    const uint32_t variant = fillCode & kVariantBits;
    // This runs before the switch so that SetFocus can override FocusX: 517 is 0x205, gets 50 here
    // and ends with focus 0, 100.
    if (variant > kFirstVariant) {
        shading.gradient.FocusX = kHalf;
        if (variant == kSwappedVariant) shading.swap = true;
    }
    switch (fillCode & kCodeBits) {
        // The paired codes share only the angle: 769 is 0x301, so unlike 1 it also has FocusX 50
        // and the swap.
        case 1: case 769: SetAngle(shading, 180); break;
        case 2: case 770: SetAngle(shading, 270); break;
        case 3: case 771: SetAngle(shading, 225); break;
        case 4: case 772: SetAngle(shading, 315); break;
        case 257: case 513: SetAngle(shading, 0); break;
        case 258: case 514: SetAngle(shading, 90); break;
        case 259: case 515: SetAngle(shading, 45); break;
        case 260: case 516: SetAngle(shading, 135); break;
        case 5: SetFocus(shading, 0, 0, true); break;
        case 6: case 263: SetFocus(shading, kHalf, kHalf, false); break;
        case 7: case 262: SetFocus(shading, kHalf, kHalf, true); break;
        case 261: SetFocus(shading, kWhole, 0, true); break;
        case 517: SetFocus(shading, 0, kWhole, true); break;
        case 773: SetFocus(shading, kWhole, kWhole, true); break;
        default: break;
    }
    return shading;
}

// The second colour precedes the first in the parameter list; both have the same type, so mixing
// them up still compiles.
uint32_t SendGradient(FilterInstance &instance, const StyleAtom &style, uint32_t &secondColour,
                      uint32_t &firstColour) noexcept {
    const uint32_t fillCode = style.FillCode;
    const Shading shading = ShadingFor(fillCode);
    firstColour = style.FillColour1;
    secondColour = style.FillColour2;
    // A one-colour shading runs from the colour to a tint of it.
    if ((fillCode >> kSchemeShift) == 0) {
        // Bits 16 to 23 are a signed amount: in 0x00F60301 they are 0xF6, which is -10.
        const int amount = static_cast<int8_t>((fillCode >> kAmountShift) & kByteMask);
        secondColour = TintedColour(RgbOf(instance, firstColour), amount);
    }
    // The swap follows the tint, so the tint is made from FillColour1 in either direction.
    if (shading.swap) {
        const uint32_t first = firstColour;
        firstColour = secondColour;
        secondColour = first;
    }
    uint32_t identifier = 0;
    out::Gradient(instance, shading.gradient, &identifier);
    return identifier;
}

}  // namespace ppt95
