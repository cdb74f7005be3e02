#include "server/request_head.h"

#include <gtest/gtest.h>

#include "server/chunked_body.h"

namespace ppt95::server {
namespace {

constexpr uint64_t kMaxBody = 1000;

std::string Head(const std::string &fields, const std::string &line = "PUT /tika HTTP/1.1") {
    return line + "\r\nHost: x\r\n" + fields + "\r\n";
}

struct HeadCase {
    const char *name;
    std::string head;
    int status;
};

TEST(RequestHead, RefusesWhatAProxyCouldFrameOtherwise) {
    const HeadCase cases[] = {
        {"both framings", Head("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"), 400},
        {"a signed length", Head("Content-Length: +5\r\n"), 400},
        {"a negative length", Head("Content-Length: -5\r\n"), 400},
        {"a hexadecimal length", Head("Content-Length: 0x5\r\n"), 400},
        {"an empty length", Head("Content-Length:\r\n"), 400},
        {"two lengths that differ", Head("Content-Length: 5\r\nContent-Length: 6\r\n"), 400},
        {"a list of lengths that differ", Head("Content-Length: 5, 6\r\n"), 400},
        {"a length past the limit", Head("Content-Length: 1001\r\n"), 413},
        {"a length past 64 bits", Head("Content-Length: 99999999999999999999999\r\n"), 413},
        {"a coding before chunked", Head("Transfer-Encoding: gzip, chunked\r\n"), 501},
        {"chunked before a coding", Head("Transfer-Encoding: chunked, gzip\r\n"), 400},
        {"chunked spelled otherwise", Head("Transfer-Encoding: xchunked\r\n"), 400},
        {"chunked in HTTP/1.0", Head("Transfer-Encoding: chunked\r\n", "PUT /tika HTTP/1.0"), 400},
        {"a folded line", Head("X-A: 1\r\n 2\r\n"), 400},
        {"white space before the colon", Head("Content-Length : 5\r\n"), 400},
        {"a line without a colon", Head("Content-Length 5\r\n"), 400},
        {"a bare CR", Head("X-A: 1\r2\r\n"), 400},
        {"a NUL in a value", Head(std::string("X-A: 1\0" "2\r\n", 10)), 400},
        {"two hosts", Head("Host: y\r\n"), 400},
        {"an unknown expectation", Head("Expect: 200-ok\r\n"), 417},
        {"another version", Head("", "PUT /tika HTTP/2.0"), 505},
        {"no version", Head("", "PUT /tika"), 400},
        {"a target that is no path", Head("", "PUT tika HTTP/1.1"), 400},
        {"two spaces", Head("", "PUT  /tika HTTP/1.1"), 400},
    };
    for (const HeadCase &test : cases) {
        const HeadCheck check = CheckHead(test.head, kMaxBody);
        EXPECT_EQ(check.status, test.status) << test.name;
        EXPECT_FALSE(check.reason.empty()) << test.name;
    }
}

TEST(RequestHead, DecidesTheFramingAndGivesTheLibraryNoneOfIt) {
    HeadCheck check = CheckHead(Head("transfer-encoding: Chunked\r\nExpect: 100-continue\r\nRange: bytes=0-1\r\n"), kMaxBody);
    ASSERT_EQ(check.status, 0) << check.reason;
    EXPECT_EQ(check.head.framing, Framing::Chunked);
    EXPECT_TRUE(check.head.expectContinue);
    EXPECT_EQ(check.head.forLibrary, "PUT /tika HTTP/1.1\r\nHost: x\r\n\r\n");

    check = CheckHead(Head("Content-Length: 010\r\nContent-Length: 010\r\nConnection: keep-alive, Close\r\n"
                           "Accept-Encoding: br, gzip;q=0.5\r\n"), kMaxBody);
    ASSERT_EQ(check.status, 0) << check.reason;
    EXPECT_EQ(check.head.framing, Framing::Length);
    EXPECT_EQ(check.head.length, 10u);
    EXPECT_TRUE(check.head.close);
    EXPECT_EQ(check.head.forLibrary,
              "PUT /tika HTTP/1.1\r\nHost: x\r\nConnection: keep-alive, Close\r\nAccept-Encoding: gzip\r\n"
              "Content-Length: 10\r\n\r\n");

    // Lines may end in a bare LF; a request without a body expects nothing.
    check = CheckHead("GET /health HTTP/1.0\nExpect: 100-continue\nAccept-Encoding: br\n\n", kMaxBody);
    ASSERT_EQ(check.status, 0) << check.reason;
    EXPECT_EQ(check.head.framing, Framing::None);
    EXPECT_FALSE(check.head.expectContinue);
    EXPECT_TRUE(check.head.close) << "HTTP/1.0 closes unless kept alive";
    EXPECT_EQ(check.head.forLibrary, "GET /health HTTP/1.0\r\n\r\n") << "brotli is not offered to the library";
}

struct ScanCase {
    const char *name;
    std::string bytes;
    HeadScanner::State state;
    int status;
};

TEST(RequestHead, TheScannerStopsAtTheBlankLineOrAtACap) {
    const std::string field = "X-Filler: " + std::string(4084, 'a') + "\r\n";
    std::string manyFields;
    for (int index = 0; index < 101; ++index) manyFields += "X-" + std::to_string(index) + ": 1\r\n";
    std::string bigHead;
    for (int index = 0; index < 17; ++index) bigHead += field;
    const ScanCase cases[] = {
        {"a head", "\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\nNEXT", HeadScanner::State::Complete, 0},
        {"a head in bare LFs", "GET / HTTP/1.1\nHost: x\n\nNEXT", HeadScanner::State::Complete, 0},
        {"no end yet", "GET / HTTP/1.1\r\nHost: x\r\n", HeadScanner::State::More, 0},
        {"a long request line", "GET /" + std::string(8200, 'a'), HeadScanner::State::Refused, 414},
        {"a long field line", "GET / HTTP/1.1\r\nX: " + std::string(8200, 'a'), HeadScanner::State::Refused, 431},
        {"101 fields", "GET / HTTP/1.1\r\n" + manyFields + "\r\n", HeadScanner::State::Refused, 431},
        {"68 KiB of fields", "GET / HTTP/1.1\r\n" + bigHead + "\r\n", HeadScanner::State::Refused, 431},
        {"blank lines only", std::string(20, '\n'), HeadScanner::State::Refused, 400},
    };
    for (const ScanCase &test : cases) {
        // A byte at a time and all at once read the same.
        for (const bool bytewise : {false, true}) {
            HeadScanner used;
            size_t taken = 0;
            if (bytewise) {
                for (size_t at = 0; at < test.bytes.size() && used.state() == HeadScanner::State::More; ++at)
                    taken += used.Feed(std::string_view(test.bytes).substr(at, 1));
            } else {
                taken = used.Feed(test.bytes);
            }
            EXPECT_EQ(used.state(), test.state) << test.name;
            EXPECT_LE(used.head().size(), kMaxHeadBytes) << test.name;
            if (test.state == HeadScanner::State::Refused) {
                EXPECT_EQ(used.status(), test.status) << test.name;
            }
            if (test.state == HeadScanner::State::Complete) {
                EXPECT_EQ(test.bytes.substr(taken), "NEXT") << test.name << ": reads past its head";
            }
        }
    }
}

struct ChunkCase {
    const char *name;
    std::string bytes;
    ChunkDecoder::State state;
    std::string body;
};

TEST(ChunkedBody, DecodesWithinTheLimitAndReadsNothingPastItsEnd) {
    const ChunkCase cases[] = {
        {"chunks", "3\r\nabc\r\n2;name=value\r\nde\r\n0\r\n\r\nNEXT", ChunkDecoder::State::Done, "abcde"},
        {"trailers", "1\r\na\r\n0\r\nX-Sum: 1\r\n\r\nNEXT", ChunkDecoder::State::Done, "a"},
        {"bare LFs", "1\na\n0\n\nNEXT", ChunkDecoder::State::Done, "a"},
        {"a size that is no number", "zz\r\nabc", ChunkDecoder::State::Malformed, ""},
        {"no size", "\r\nabc", ChunkDecoder::State::Malformed, ""},
        {"data longer than its size", "3\r\nabcd\r\n0\r\n\r\n", ChunkDecoder::State::Malformed, "abc"},
        {"a size past the limit", "3e9\r\n", ChunkDecoder::State::TooLarge, ""},
        {"chunks past the limit", "3e8\r\n" + std::string(1000, 'a') + "\r\n1\r\n", ChunkDecoder::State::TooLarge,
         std::string(1000, 'a')},
        {"a size of 64 hex digits", std::string(64, 'f') + "\r\n", ChunkDecoder::State::Malformed, ""},
        {"an endless size line", "1;" + std::string(5000, 'x'), ChunkDecoder::State::Malformed, ""},
        {"an unfinished body", "5\r\nab", ChunkDecoder::State::Going, "ab"},
    };
    for (const ChunkCase &test : cases) {
        for (const size_t step : {size_t{1}, size_t{7}, test.bytes.size()}) {
            ChunkDecoder decoder(kMaxBody);
            std::string body;
            size_t at = 0;
            while (at < test.bytes.size() && decoder.state() == ChunkDecoder::State::Going) {
                std::string_view data;
                const std::string_view input = std::string_view(test.bytes).substr(at, step);
                const size_t taken = decoder.Next(input, data);
                ASSERT_LE(taken, input.size());
                body += data;
                at += taken;
                if (taken == 0) break;
            }
            EXPECT_EQ(decoder.state(), test.state) << test.name << " by " << step;
            EXPECT_EQ(body, test.body) << test.name << " by " << step;
            if (test.state == ChunkDecoder::State::Done) {
                EXPECT_EQ(test.bytes.substr(at), "NEXT") << test.name << " by " << step;
            }
        }
    }
}

}  // namespace
}  // namespace ppt95::server
