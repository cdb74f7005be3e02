#include "cli/text_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string_view>

namespace ppt95::cli {
namespace {

// What one line may cost the matcher: backtracking steps, nested
// backtracking, heap (KiB) and the JIT's stack. Far above what a real
// pattern on a real slide needs, far below what would stall a run.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 10'000;
constexpr uint32_t kHeapLimitKib = 64 * 1024;
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMost = 1024 * 1024;

// UTF-8 throughout; \w, \b and -i know every script; a slide whose text is
// not valid UTF-8 is still searched, and never read past.
constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;

using MatchContext = host::Handle<pcre2_match_context, pcre2_match_context_free>;
using MatchData = host::Handle<pcre2_match_data, pcre2_match_data_free>;
using JitStack = host::Handle<pcre2_jit_stack, pcre2_jit_stack_free>;
using CompileContext = host::Handle<pcre2_compile_context, pcre2_compile_context_free>;

std::string MessageOf(int code) {
    std::array<PCRE2_UCHAR, 256> text{};
    if (pcre2_get_error_message(code, text.data(), text.size()) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char *>(text.data());
}

// Every ASCII character but letters and digits stands for itself after a
// backslash; the rest of a fixed string needs none.
std::string Escaped(const std::string &text) {
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (byte < 0x80 && !alphanumeric) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The length of the UTF-8 sequence that starts with `byte` (1 for a stray byte).
size_t SequenceLength(unsigned char byte) {
    if (byte >= 0xF0 && byte < 0xF8) return 4;
    if (byte >= 0xE0) return byte < 0xF0 ? 3 : 1;
    if (byte >= 0xC0) return 2;
    return 1;
}

// The matching state of one search: its own, so that workers share only the pattern.
class Matcher {
public:
    explicit Matcher(const pcre2_code *code)
        : code_(code), context_(pcre2_match_context_create(nullptr)),
          data_(pcre2_match_data_create_from_pattern(code, nullptr)),
          stack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr)) {
        if (!context_ || !data_) throw std::bad_alloc();
        pcre2_set_match_limit(context_.get(), kMatchLimit);
        pcre2_set_depth_limit(context_.get(), kDepthLimit);
        pcre2_set_heap_limit(context_.get(), kHeapLimitKib);
        if (stack_) pcre2_jit_stack_assign(context_.get(), nullptr, stack_.get());
    }

    // The line's matches; false, with `error` set, when the line cost too much.
    bool Find(std::string_view line, std::vector<Submatch> &found, std::string &error) {
        size_t from = 0;
        while (from <= line.size()) {
            const int status = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), from, 0,
                                           data_.get(), context_.get());
            if (status == PCRE2_ERROR_NOMATCH) return true;
            if (status < 0) {
                error = MessageOf(status);
                return false;
            }
            const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(data_.get());
            // \K in a lookahead can end a match before its start.
            const size_t start = vector[0];
            const size_t end = std::max(vector[0], vector[1]);
            found.push_back({start, end});
            // After an empty match the next starts a character on, so that the search ends.
            from = end > start ? end
                   : end < line.size() ? end + SequenceLength(static_cast<unsigned char>(line[end]))
                                       : line.size() + 1;
        }
        return true;
    }

private:
    const pcre2_code *code_;
    MatchContext context_;
    MatchData data_;
    JitStack stack_;
};

}  // namespace

std::optional<TextPattern> TextPattern::Compile(const std::string &pattern, const PatternOptions &options,
                                                std::string &error) {
    if (pattern.size() > kMaxPatternBytes) {
        error = "the pattern is longer than " + std::to_string(kMaxPatternBytes) + " bytes";
        return std::nullopt;
    }
    const std::string source = options.fixedString ? Escaped(pattern) : pattern;
    const CompileContext context(pcre2_compile_context_create(nullptr));
    if (!context) throw std::bad_alloc();
    if (options.wholeWords) pcre2_set_compile_extra_options(context.get(), PCRE2_EXTRA_MATCH_WORD);
    const uint32_t flags = kCompileOptions | (options.ignoreCase ? PCRE2_CASELESS : 0u);
    int code = 0;
    PCRE2_SIZE at = 0;
    Code compiled(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), flags, &code, &at,
                                context.get()));
    if (!compiled) {
        error = "the pattern cannot be used: " + MessageOf(code) + " (at byte " + std::to_string(at) + ")";
        return std::nullopt;
    }
    // Without the JIT (not built for this machine) the interpreter matches alike, only slower.
    pcre2_jit_compile(compiled.get(), PCRE2_JIT_COMPLETE);
    return TextPattern(std::move(compiled));
}

SearchResult Search(const TextPattern &pattern, const model::Document &document) {
    SearchResult result;
    Matcher matcher(pattern.code());
    for (const model::Slide &slide : document.slides) {
        const std::string text = slide.text();
        result.bytesSearched += text.size();
        // The lines `ppt95 text` prints of the slide: none of a slide without text.
        if (text.empty()) continue;
        const std::string_view all(text);
        size_t start = 0;
        for (int line = 1;; ++line) {
            const size_t end = std::min(all.find('\n', start), all.size());
            const std::string_view content = all.substr(start, end - start);
            std::vector<Submatch> found;
            std::string error;
            if (!matcher.Find(content, found, error)) {
                result.error = "slide " + std::to_string(slide.number) + ", line " + std::to_string(line) +
                               ": the pattern cannot be matched: " + error;
                return result;
            }
            if (!found.empty()) result.lines.push_back({slide.number, line, start, std::string(content), std::move(found)});
            if (end == all.size()) break;
            start = end + 1;
        }
    }
    return result;
}

}  // namespace ppt95::cli
