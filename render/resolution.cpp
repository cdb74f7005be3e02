#include "render/resolution.h"

#include <algorithm>
#include <cmath>

#include "render/units.h"

namespace ppt95::render {
namespace {

std::string Number(double value) {
    // to_string writes six decimals: "10.000000" loses its zeros, then the bare point, and becomes
    // "10".
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

int Pixels(double extent) { return static_cast<int>(std::clamp(std::round(extent), 1.0, kMaxPagePixels)); }

}  // namespace

std::string ResolutionProblem(double dpi) {
    // Written so that NaN fails too.
    if (std::isfinite(dpi) && dpi >= kMinDpi && dpi <= kMaxDpi) return {};
    return "must be a number from " + Number(kMinDpi) + " to " + Number(kMaxDpi) + " (dots per inch)";
}

PixelExtent PagePixels(double width, double height, double dpi) {
    const auto extent = [dpi](double points) {
        const double pixels = std::abs(points) * dpi / kPointsPerInch;
        return std::isfinite(pixels) ? std::max(pixels, 1.0) : kMaxPagePixels;
    };
    double across = extent(width);
    double down = extent(height);
    PixelExtent size;
    if (across * down > kMaxPagePixels) {
        // The square root spreads the reduction evenly over both sides. For 1 x 1e12 points at
        // 1200 dpi the width ends at 1, and the height is cut to the whole budget of 108,000,000.
        const double scale = std::sqrt(kMaxPagePixels / (across * down));
        across = std::max(1.0, std::floor(across * scale));
        // A page one pixel across keeps the rest of the budget for its height.
        down = std::min(std::max(1.0, std::floor(down * scale)), std::floor(kMaxPagePixels / across));
        size.reduced = true;
    }
    size.width = Pixels(across);
    size.height = Pixels(down);
    return size;
}

PixelExtent FittedPixels(double width, double height, int longestSide) {
    const double side = std::clamp(longestSide, kMinThumbnailSide, kMaxThumbnailSide);
    const double across = std::abs(width);
    const double down = std::abs(height);
    PixelExtent size;
    size.width = size.height = static_cast<int>(side);
    if (!std::isfinite(across) || !std::isfinite(down) || across <= 0 || down <= 0) return size;
    const auto shorter = [side](double ratio) { return static_cast<int>(std::clamp(std::round(side * ratio), 1.0, side)); };
    if (across >= down) {
        size.height = shorter(down / across);
    } else {
        size.width = shorter(across / down);
    }
    return size;
}

}  // namespace ppt95::render
