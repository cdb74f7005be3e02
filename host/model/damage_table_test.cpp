// A table of damaged copies, as old disks, tapes and mail stores give them:
// 64 bytes overwritten, a 512-byte sector zeroed, 8 bits flipped, one
// record's length made huge, the document stream cut short; fixed seeds,
// both byte orders, the real presentation and the demo deck. Every slide the
// damage did not touch comes out with its words, and every slide that lost
// words is named: damaged, not read, or past the end of what can be read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/model/load.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/record_tree.h"
#include "tests/support/real_presentation.h"

namespace ppt95::model {
namespace {

using writer::Bytes;
using writer::ByteOrder;

constexpr const char *kDocumentStream = "PowerPoint Document";
constexpr size_t kHeaderSize = 16;
constexpr uint32_t kSlideContainer = 1006;
constexpr uint32_t kListContainer = 2000;
constexpr uint32_t kSlideListInstance = 10;
// The real presentation's slide records fill the last 220,000 bytes of its
// document stream, after the pictures.
constexpr size_t kRealSlideRecords = 220000;
// A slide counts as recovered when this share of its words comes out in order.
constexpr double kRecoveredShare = 0.9;

enum class Damage { Overwritten, SectorZeroed, BitsFlipped, HugeLength, CutShort };

const char *NameOf(Damage damage) {
    switch (damage) {
        case Damage::Overwritten: return "64 bytes overwritten";
        case Damage::SectorZeroed: return "a sector zeroed";
        case Damage::BitsFlipped: return "8 bits flipped";
        case Damage::HugeLength: return "a huge length";
        case Damage::CutShort: return "cut short";
    }
    return "";
}

struct Span {
    size_t from = 0;
    size_t to = 0;
    bool Meets(size_t begin, size_t end) const { return begin < to && from < end; }
};

// A deck and where its slides lie.
struct Deck {
    std::string name;
    writer::StreamSet streams;
    ByteOrder order = ByteOrder::kLittle;
    size_t regionStart = 0;             // damage falls from here to the stream's end
    std::vector<Span> slides;           // by slide number - 1
    std::vector<size_t> headers;        // record headers in the region
    std::vector<std::vector<std::string>> words;  // the undamaged reading's, by slide number - 1

    const Bytes &document() const { return streams.at(kDocumentStream); }
};

std::vector<std::string> WordsOf(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

size_t InOrder(const std::vector<std::string> &wanted, const std::vector<std::string> &got) {
    std::vector<size_t> row(got.size() + 1, 0);
    for (const std::string &word : wanted) {
        size_t diagonal = 0;
        for (size_t j = 0; j < got.size(); ++j) {
            const size_t above = row[j + 1];
            row[j + 1] = word == got[j] ? diagonal + 1 : std::max(row[j + 1], row[j]);
            diagonal = above;
        }
    }
    return row.back();
}

Deck MakeDeck(std::string name, writer::StreamSet streams, ByteOrder order, bool real) {
    Deck deck;
    deck.name = std::move(name);
    deck.streams = std::move(streams);
    deck.order = order;
    const Bytes &document = deck.document();
    const std::vector<writer::RecordNode> tree = writer::ReadRecordTree(document, order);
    const auto list = std::find_if(tree.begin(), tree.end(), [](const writer::RecordNode &node) {
        return node.type == kListContainer && node.instance == kSlideListInstance;
    });
    EXPECT_NE(list, tree.end()) << deck.name;
    if (list == tree.end()) return deck;
    const size_t listEnd = list->offset + kHeaderSize + list->length;
    for (auto node = list + 1; node != tree.end() && node->offset < listEnd; ++node) {
        if (node->type == kSlideContainer && node->depth == list->depth + 1) {
            deck.slides.push_back({node->offset, node->offset + kHeaderSize + node->length});
        }
    }
    deck.regionStart = real ? document.size() - kRealSlideRecords : list->offset;
    for (const writer::RecordNode &node : tree) {
        if (node.offset >= deck.regionStart) deck.headers.push_back(node.offset);
    }
    const LoadResult whole = LoadBytes(writer::CompoundFileBytes(deck.streams));
    EXPECT_EQ(whole.failure, Failure::None) << deck.name << ": " << whole.reason;
    EXPECT_EQ(whole.document.slides.size(), deck.slides.size()) << deck.name;
    for (const Slide &slide : whole.document.slides) deck.words.push_back(WordsOf(slide.text()));
    EXPECT_TRUE(whole.document.warnings.damagedSlides.empty()) << deck.name;
    return deck;
}

writer::StreamSet RealStreams(ByteOrder order) {
    writer::StreamSet streams;
    for (const char *name : {kDocumentStream, "\005SummaryInformation", "\005DocumentSummaryInformation"}) {
        streams[name] = testing::RealPresentationStream(name);
    }
    if (order == ByteOrder::kBig) streams[kDocumentStream] = writer::ConvertByteOrder(streams[kDocumentStream], ByteOrder::kLittle);
    return streams;
}

writer::StreamSet DemoStreams(ByteOrder order) {
    writer::StreamSet streams = writer::BuildStreamSet(writer::DemoDeck(), order);
    for (auto &[name, bytes] : writer::DemoPropertyStreams()) streams[name] = bytes;
    return streams;
}

const std::vector<Deck> &Decks() {
    static const std::vector<Deck> decks = [] {
        std::vector<Deck> made;
        for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
            const char *suffix = order == ByteOrder::kLittle ? " (little-endian)" : " (big-endian)";
            made.push_back(MakeDeck(std::string("real") + suffix, RealStreams(order), order, true));
            made.push_back(MakeDeck(std::string("demo") + suffix, DemoStreams(order), order, false));
        }
        return made;
    }();
    return decks;
}

// What one damage did: the bytes it touched, or where the stream now ends.
struct Damaged {
    Bytes document;
    Span touched;
    bool cut = false;
};

size_t Below(std::mt19937 &random, size_t bound) { return bound == 0 ? 0 : random() % bound; }

Damaged Apply(const Deck &deck, Damage damage, uint32_t seed) {
    std::mt19937 random(seed);
    Damaged out;
    out.document = deck.document();
    Bytes &bytes = out.document;
    const size_t start = deck.regionStart, size = bytes.size();
    switch (damage) {
        case Damage::Overwritten: {
            const size_t at = start + Below(random, size - start - 64);
            for (size_t index = at; index < at + 64; ++index) bytes[index] = static_cast<uint8_t>(random());
            out.touched = {at, at + 64};
            break;
        }
        case Damage::SectorZeroed: {
            const size_t at = (start + Below(random, size - start)) / 512 * 512;
            const size_t end = std::min(at + 512, size);
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end), 0);
            out.touched = {at, end};
            break;
        }
        case Damage::BitsFlipped: {
            out.touched = {size, 0};
            for (int bit = 0; bit < 8; ++bit) {
                const size_t at = start + Below(random, size - start);
                bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                out.touched = {std::min(out.touched.from, at), std::max(out.touched.to, at + 1)};
            }
            break;
        }
        case Damage::HugeLength: {
            const size_t at = deck.headers[Below(random, deck.headers.size())];
            const uint8_t huge[] = {0x7F, 0xFF, 0xFF, 0xF0};
            for (size_t index = 0; index < 4; ++index) {
                bytes[at + 8 + index] = deck.order == ByteOrder::kBig ? huge[index] : huge[3 - index];
            }
            out.touched = {at, at + kHeaderSize};
            break;
        }
        case Damage::CutShort: {
            const size_t at = start + Below(random, size - start);
            bytes.resize(at);
            out.touched = {at, SIZE_MAX};
            out.cut = true;
            break;
        }
    }
    return out;
}

bool Named(const Document &document, int number, bool pastTheCut) {
    const Warnings &warnings = document.warnings;
    const auto in = [number](const std::vector<int> &list) {
        return std::find(list.begin(), list.end(), number) != list.end();
    };
    if (in(warnings.damagedSlides) || in(warnings.unreadSlides)) return true;
    return pastTheCut && (warnings.slideListCutShort || warnings.documentCutShort());
}

struct Case {
    Damage damage;
    uint32_t seed;
};

class DamageTable : public ::testing::TestWithParam<Case> {};

TEST_P(DamageTable, UntouchedSlidesComeOutAndEveryLossIsNamed) {
    const Case &damage = GetParam();
    for (const Deck &deck : Decks()) {
        SCOPED_TRACE(deck.name + ", " + NameOf(damage.damage) + ", seed " + std::to_string(damage.seed));
        const Damaged damaged = Apply(deck, damage.damage, damage.seed);
        writer::StreamSet streams = deck.streams;
        streams[kDocumentStream] = damaged.document;
        const LoadResult read = LoadBytes(writer::CompoundFileBytes(streams));
        int untouched = 0;
        for (size_t index = 0; index < deck.slides.size(); ++index) {
            const Span &slide = deck.slides[index];
            const bool touched = damaged.touched.Meets(slide.from, slide.to);
            untouched += touched ? 0 : 1;
            const std::vector<std::string> &wanted = deck.words[index];
            if (wanted.empty()) continue;
            const int number = static_cast<int>(index) + 1;
            const auto got = std::find_if(read.document.slides.begin(), read.document.slides.end(),
                                          [number](const Slide &s) { return s.number == number; });
            const bool recovered = got != read.document.slides.end() &&
                                   InOrder(wanted, WordsOf(got->text())) >= kRecoveredShare * wanted.size();
            if (!touched) {
                EXPECT_TRUE(recovered) << "slide " << number << " was not touched";
            }
            if (!recovered && read.failure == Failure::None) {
                EXPECT_TRUE(Named(read.document, number, damaged.cut && slide.to > damaged.document.size()))
                    << "slide " << number << " lost words without being named";
            }
        }
        // A load fails only when the damage touched every slide.
        if (read.failure != Failure::None) {
            EXPECT_EQ(untouched, 0) << read.reason;
        }
    }
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (Damage damage : {Damage::Overwritten, Damage::SectorZeroed, Damage::BitsFlipped, Damage::HugeLength,
                          Damage::CutShort}) {
        for (uint32_t seed : {1u, 2u, 3u}) cases.push_back({damage, seed});
    }
    // Flipped bits that garble the characters of a slide whose records stay
    // whole, and that turn a frame's characters record into another type.
    cases.push_back({Damage::BitsFlipped, 22});
    cases.push_back({Damage::BitsFlipped, 29});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Copies, DamageTable, ::testing::ValuesIn(Cases()), [](const auto &test) {
    std::string name = NameOf(test.param.damage);
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name + "_" + std::to_string(test.param.seed);
});

}  // namespace
}  // namespace ppt95::model
