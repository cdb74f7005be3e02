// Helpers of the renderer's tests: scratch folders, images read back and
// compared, and outside programs (poppler's pdfinfo and pdftotext) run.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <cstring>

#include "render/handles.h"

namespace ppt95::render::testing {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        // The process id keeps test programs running at once apart, and the counter keeps apart
        // several folders made by one test. Outside a running test there is no test info, so the
        // name falls back to "test".
        static int made = 0;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("ppt95-render-" + std::to_string(getpid()) + "-" + (info ? std::string(info->name()) : "test") + "-" + std::to_string(made++));
        // Process ids come round again, so a folder left by an earlier run may have this name;
        // clearing it first makes the new one start empty.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // With an error code the removal reports failure instead of throwing, since an exception
        // leaving a destructor would end the whole test program.
        std::error_code code;
        fs::remove_all(path_, code);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

using SurfacePtr = Surface;

// Cairo reports a missing or broken file through the surface's status, not by a null pointer; here
// that becomes a null handle, which the caller has to test before reading pixels.
inline SurfacePtr ReadPng(const fs::path &file) {
    SurfacePtr surface(cairo_image_surface_create_from_png(file.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

struct Pixel {
    int red = 0, green = 0, blue = 0;
};

// Expects an image surface with four bytes a pixel and a position inside it, as nothing is checked
// here. The flush completes pending drawing before memory is read directly. Each pixel is one
// native 32-bit number, so shifting works in either byte order: 0xFF336699 gives 51, 102, 153. The
// alpha byte is dropped.
inline Pixel PixelAt(cairo_surface_t *surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t value = *reinterpret_cast<const uint32_t *>(data + y * stride + x * 4);
    return {int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF)};
}

// The largest difference of the three channels, not their sum: (10, 20, 30) against (12, 70, 25)
// gives 50.
inline int Distance(const Pixel &a, const Pixel &b) {
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// The share of pixels that differ by more than `threshold` in any channel;
// 1 when the sizes differ.
inline double DifferingShare(cairo_surface_t *a, cairo_surface_t *b, int threshold = 64) {
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)) return 1;
    // Each comparison adds 0 or 1, and a distance equal to the threshold still counts as the same.
    // On 200 by 100 pixels, 50 differing ones give 0.0025.
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) differing += Distance(PixelAt(a, x, y), PixelAt(b, x, y)) > threshold;
    return double(differing) / (double(width) * height);
}

// Pixels of the rectangle (in pixels) that differ from `background`.
inline long PixelsDifferingFrom(cairo_surface_t *surface, int x0, int y0, int x1, int y1, const Pixel &background, int threshold = 24) {
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    long count = 0;
    // The right and bottom edges are exclusive, and the rectangle is cut to the surface so that
    // PixelAt stays in bounds: x from -5 to 3 visits columns 0, 1 and 2.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) count += Distance(PixelAt(surface, x, y), background) > threshold;
    return count;
}

// What a command prints on its standard output.
inline std::string CommandOutput(const std::string &command) {
    std::string output;
    // A pipe that can't be opened gives the same empty string as a command that prints nothing,
    // and the exit status isn't passed on.
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    pclose(pipe);
    return output;
}

// Within single quotes the shell takes spaces and dollar signs in a path literally.
inline std::string Quoted(const fs::path &path) {
    std::string quoted;
    quoted.reserve(path.native().size() + 2);
    quoted.append(1, '\'').append(path.native()).append(1, '\'');
    return quoted;
}

// The value of a "Name: value" line of pdfinfo's report.
inline std::string PdfInfo(const fs::path &pdf, const std::string &name) {
    const std::string report = CommandOutput("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
    const std::string key = name + ":";
    for (size_t at = 0; at < report.size();) {
        size_t end = report.find('\n', at);
        // The last line may lack a newline; it then runs to the end of the report.
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(at, end - at);
        // The key must open the line and includes the colon, so "Page" doesn't match a line
        // starting "Pages:". The first match wins, and the padding before the value is skipped.
        if (line.rfind(key, 0) == 0) {
            const size_t value = line.find_first_not_of(' ', key.size());
            return value == std::string::npos ? "" : line.substr(value);
        }
        at = end + 1;
    }
    return {};
}

// A word pdftotext finds on a page, with its box in points from the page's top left corner.
struct PageWord {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Asks for the one page as both first and last, then picks the word elements out of the HTML by
// plain searching. Entities aren't decoded, so an ampersand in a word reads as "&amp;".
inline std::vector<PageWord> PageWords(const fs::path &pdf, int page) {
    const std::string html = CommandOutput("pdftotext -bbox -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                           " " + Quoted(pdf) + " -");
    std::vector<PageWord> words;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        const size_t end = html.find("</word>", at);
        if (end == std::string::npos) break;
        auto value = [&](const char *name) {
            const size_t from = html.find(name, at);
            // The 2 steps over the equals sign and opening quote, and stod stops at the closing
            // quote: xMin="72.5" gives 72.5. An attribute found only past this word's end belongs
            // to a later word, so it counts as 0.
            return from < end ? std::stod(html.substr(from + std::strlen(name) + 2)) : 0.0;
        };
        const size_t text = html.find('>', at) + 1;
        words.push_back({html.substr(text, end - text), value("xMin"), value("yMin"), value("xMax"), value("yMax")});
    }
    return words;
}

}  // namespace ppt95::render::testing
