// Finding a pattern in the slides' text, line by line, as `ppt95 grep` does:
// Perl-compatible patterns through PCRE2, with bounds on the work and memory
// one line may cost, so that a hostile pattern or a huge slide cannot hang
// a run. A compiled pattern is shared by every worker; each search has its
// own matching state.
#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/handles.h"
#include "host/model/document.h"

namespace ppt95::cli {

// The longest pattern taken, in bytes.
inline constexpr size_t kMaxPatternBytes = 64 * 1024;

struct PatternOptions {
    bool ignoreCase = false;  // -i
    bool wholeWords = false;  // -w
    bool fixedString = false; // -F
};

class TextPattern {
public:
    // nullopt, with `error` saying where and why, when the pattern cannot be used.
    static std::optional<TextPattern> Compile(const std::string &pattern, const PatternOptions &options,
                                              std::string &error);
    const pcre2_code *code() const { return code_.get(); }

private:
    using Code = host::Handle<pcre2_code, pcre2_code_free>;
    explicit TextPattern(Code code) : code_(std::move(code)) {}
    Code code_;
};

struct Submatch {
    size_t start = 0;  // bytes into the line
    size_t end = 0;
};

struct LineMatch {
    int slide = 0;         // the slide's number
    int line = 0;          // 1-based, within the slide's text
    size_t offset = 0;     // of the line's first byte, within the slide's text
    std::string text;      // the line, without its line feed
    std::vector<Submatch> submatches;  // in order, none overlapping
};

struct SearchResult {
    std::vector<LineMatch> lines;
    size_t bytesSearched = 0;
    std::string error;  // when a line cost more than a search may spend; `lines` holds what came before
};

// The lines of the document's slides (their own text, as `ppt95 text`
// gives it) that hold a match, in slide order.
SearchResult Search(const TextPattern &pattern, const model::Document &document);

}  // namespace ppt95::cli
