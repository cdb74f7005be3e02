#include "host/model/charset.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <mutex>

namespace ppt95::model {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kCodeMask = 0xFFFF;  // only the low 16 bits of a character code count
constexpr uint32_t kByteMask = 0xFF;

// The forms of the character-set codes: the high half holds 0x1000 plus the
// code page (general and double-byte forms) or 0x8000 plus the Macintosh
// code page less 10000; the low half tells the forms apart.
constexpr uint32_t kPageFormBase = 0x1000;
constexpr uint32_t kMacFormBase = 0x8000;
constexpr uint32_t kMacFormLast = 0x800B;
constexpr uint32_t kMacCodePageBase = 10000;
constexpr uint32_t kGeneralFormLow = 0x0100;
constexpr uint32_t kDoubleByteFormLow = 0x0000;
constexpr uint32_t kWesternCodePage = 1252;
constexpr uint32_t kUnicodeCodePage = 1200;

struct DoubleByteSet {
    uint32_t codePage;
    const char *name;
};
constexpr DoubleByteSet kDoubleByteSets[] = {
    {932, "CP932"},
    {936, "CP936"},
    {949, "CP949"},
    {950, "CP950"},
};

// Macintosh code pages iconv knows under its own names.
struct NamedCodePage {
    uint32_t codePage;
    const char *name;
};
constexpr NamedCodePage kNamedCodePages[] = {
    {10000, "MACINTOSH"},    {10001, "SHIFT_JIS"},   {10002, "BIG5"},     {10003, "EUC-KR"},
    {10007, "MAC-CYRILLIC"}, {10008, "EUC-CN"},      {10029, "MAC-CENTRALEUROPE"},
    {20127, "US-ASCII"},     {20866, "KOI8-R"},      {21866, "KOI8-U"},   {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},   {28595, "ISO-8859-5"},  {28597, "ISO-8859-7"}, {28605, "ISO-8859-15"},
    {65000, "UTF-7"},
};

bool IsDoubleByte(uint32_t codePage) {
    for (const DoubleByteSet &set : kDoubleByteSets) {
        if (set.codePage == codePage) return true;
    }
    return false;
}

// One character of a set as UTF-8; length 0 when the set has no such character.
struct Utf8Char {
    std::array<char, 4> bytes{};
    uint8_t length = 0;
};
using ByteTable = std::array<Utf8Char, 256>;

// Converts `input` with `descriptor`; false when iconv cannot.
bool Convert(iconv_t descriptor, const char *input, size_t inputLength, Utf8Char &result) {
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(input);
    char *out = result.bytes.data();
    size_t outLeft = result.bytes.size();
    const size_t status = iconv(descriptor, &in, &inputLength, &out, &outLeft);
    if (status == static_cast<size_t>(-1) || inputLength != 0) return false;
    // Some converters keep a character back until they are flushed.
    iconv(descriptor, nullptr, nullptr, &out, &outLeft);
    result.length = static_cast<uint8_t>(result.bytes.size() - outLeft);
    return result.length != 0;
}

iconv_t OpenToUtf8(const std::string &name) { return iconv_open("UTF-8", name.c_str()); }

bool Opened(iconv_t descriptor) { return descriptor != reinterpret_cast<iconv_t>(-1); }

// Tables for the single-byte sets are the same for every document: built
// once per process from iconv and shared.
std::shared_ptr<const ByteTable> SharedByteTable(const std::string &name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ByteTable>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(name);
    if (found != tables.end()) return found->second;
    std::shared_ptr<ByteTable> table;
    const iconv_t descriptor = OpenToUtf8(name);
    if (Opened(descriptor)) {
        table = std::make_shared<ByteTable>();
        for (uint32_t byte = 0; byte <= kByteMask; ++byte) {
            const char input = static_cast<char>(byte);
            Convert(descriptor, &input, 1, (*table)[byte]);
        }
        iconv_close(descriptor);
    }
    tables.emplace(name, table);
    return table;
}

}  // namespace

uint32_t CodePageOf(uint32_t charSet) {
    if (charSet == kDefaultCharSet) return kWesternCodePage;
    const uint32_t high = charSet >> 16;
    const uint32_t low = charSet & kCodeMask;
    if (low == kGeneralFormLow && high >= kMacFormBase && high <= kMacFormLast) {
        return kMacCodePageBase + (high - kMacFormBase);
    }
    if (low == kGeneralFormLow || low == kDoubleByteFormLow) return (high - kPageFormBase) & kCodeMask;
    return 0;
}

std::string IconvNameOf(uint32_t charSet) {
    if (charSet == kUnicodeCharSet) return {};
    const uint32_t codePage = CodePageOf(charSet);
    if (codePage == 0 || codePage == kUnicodeCodePage) return {};
    if ((charSet & kCodeMask) == kDoubleByteFormLow && !IsDoubleByte(codePage)) return {};
    for (const DoubleByteSet &set : kDoubleByteSets) {
        if (set.codePage == codePage) return set.name;
    }
    for (const NamedCodePage &page : kNamedCodePages) {
        if (page.codePage == codePage) return page.name;
    }
    return "CP" + std::to_string(codePage);
}

void AppendUtf8(uint32_t codePoint, std::string &out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

struct TextDecoder::Converter {
    uint32_t charSet = 0;
    bool unicode = false;
    std::shared_ptr<const ByteTable> table;  // single-byte sets
    iconv_t descriptor = reinterpret_cast<iconv_t>(-1);  // double-byte sets

    ~Converter() {
        if (Opened(descriptor)) iconv_close(descriptor);
    }
};

TextDecoder::TextDecoder() = default;
TextDecoder::~TextDecoder() = default;

TextDecoder::Converter &TextDecoder::ConverterFor(uint32_t charSet) {
    if (last_ != nullptr && last_->charSet == charSet) return *last_;
    for (const std::unique_ptr<Converter> &converter : converters_) {
        if (converter->charSet == charSet) return *(last_ = converter.get());
    }
    auto converter = std::make_unique<Converter>();
    converter->charSet = charSet;
    const std::string name = IconvNameOf(charSet);
    if (charSet == kUnicodeCharSet || CodePageOf(charSet) == kUnicodeCodePage) {
        converter->unicode = true;
    } else if (!name.empty() && IsDoubleByte(CodePageOf(charSet))) {
        converter->descriptor = OpenToUtf8(name);
    } else if (!name.empty()) {
        converter->table = SharedByteTable(name);
    }
    last_ = converter.get();
    converters_.push_back(std::move(converter));
    return *last_;
}

void TextDecoder::AppendReplacement(std::string &out) {
    ++unconverted_;
    AppendUtf8(kReplacement, out);
}

void TextDecoder::AppendUnicode(uint32_t code, std::string &out) {
    constexpr uint32_t kHighFirst = 0xD800, kHighLast = 0xDBFF, kLowFirst = 0xDC00, kLowLast = 0xDFFF;
    constexpr uint32_t kSurrogateBits = 10, kSupplementaryBase = 0x10000;
    constexpr size_t kReplacementBytes = 3;
    if (code >= kLowFirst && code <= kLowLast) {
        if (surrogateOut_ == &out && surrogateEnd_ == out.size()) {
            out.resize(out.size() - kReplacementBytes);
            --unconverted_;
            AppendUtf8(kSupplementaryBase + ((surrogateHigh_ - kHighFirst) << kSurrogateBits) + (code - kLowFirst),
                       out);
            surrogateOut_ = nullptr;
            return;
        }
        AppendReplacement(out);
        return;
    }
    if (code >= kHighFirst && code <= kHighLast) {
        AppendReplacement(out);
        surrogateOut_ = &out;
        surrogateEnd_ = out.size();
        surrogateHigh_ = code;
        return;
    }
    AppendUtf8(code, out);
}

void TextDecoder::Append(uint32_t charSet, uint32_t code, std::string &out) {
    code &= kCodeMask;
    Converter &converter = last_ != nullptr && last_->charSet == charSet ? *last_ : ConverterFor(charSet);
    if (converter.unicode) {
        AppendUnicode(code, out);
        return;
    }
    if (converter.table) {
        const Utf8Char &character = (*converter.table)[code & kByteMask];
        if (code > kByteMask || character.length == 0) {
            AppendReplacement(out);
            return;
        }
        out.append(character.bytes.data(), character.length);
        return;
    }
    if (Opened(converter.descriptor)) {
        char bytes[2];
        size_t length = 0;
        if (code > kByteMask) bytes[length++] = static_cast<char>(code >> 8);
        bytes[length++] = static_cast<char>(code & kByteMask);
        Utf8Char character;
        if (Convert(converter.descriptor, bytes, length, character)) {
            out.append(character.bytes.data(), character.length);
            return;
        }
    }
    AppendReplacement(out);
}

}  // namespace ppt95::model
