/*
 * Exercises the three readers of `ppt95 serve` values: tables of accepted spellings and near
 * misses for listen addresses and byte sizes, and a real file under the build folder for the
 * token. Address and token readers report failure through a bool and a message, the size reader
 * through an empty optional.
 */
#include "server/serve_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ppt95::server {
namespace {

TEST(ServeOptions, ReadsListenAddresses) {
    struct Case {
        const char *text;
        bool valid;
        const char *host;
        int port;
    };
    // ":8080" falls back to the loopback host, and the brackets around an IPv6 host are stripped.
    // Port 0 is valid, and Serve then binds to any free port; 65536 is one more than a 16-bit port
    // can hold.
    const Case cases[] = {
        {"127.0.0.1:9995", true, "127.0.0.1", 9995},
        {":8080", true, "127.0.0.1", 8080},
        {"0.0.0.0:0", true, "0.0.0.0", 0},
        {"[::1]:9995", true, "::1", 9995},
        {"localhost", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"127.0.0.1:80x", false, "", 0},
    };
    for (const Case &entry : cases) {
        std::string host;
        // No valid case expects -1, so a ParseListen that returned true without setting the port
        // would be caught.
        int port = -1;
        std::string error;
        EXPECT_EQ(ParseListen(entry.text, host, port, error), entry.valid) << entry.text;
        if (!entry.valid) {
            EXPECT_FALSE(error.empty()) << entry.text;
            continue;
        }
        EXPECT_EQ(host, entry.host) << entry.text;
        EXPECT_EQ(port, entry.port) << entry.text;
    }
}

TEST(ServeOptions, ReadsByteSizes) {
    // The last two entries overflow in different places: 99999999999999999999 does not fit 64 bits
    // by itself, while 18446744073709551615 just fits and overflows only when multiplied by
    // 1024^3.
    const std::pair<const char *, std::optional<size_t>> cases[] = {
        {"256M", size_t{256} << 20}, {"64k", size_t{64} << 10}, {"1G", size_t{1} << 30},
        {"1000", 1000},              {"2MiB", size_t{2} << 20}, {"0", std::nullopt},
        {"", std::nullopt},          {"M", std::nullopt},       {"12T", std::nullopt},
        {"-5M", std::nullopt},       {"5 M", std::nullopt},     {"99999999999999999999G", std::nullopt},
        {"18446744073709551615G", std::nullopt},
    };
    for (const auto &[text, expected] : cases) EXPECT_EQ(ParseByteSize(text), expected) << text;
}

TEST(ServeOptions, TakesTheTokenFromTheFirstLineOfItsFile) {
    const std::filesystem::path folder = std::filesystem::path(PPT95_BINARY_DIR) / "server-token-test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "token";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadToken opens it.
    std::ofstream(file) << "  s3cret-token \nsecond line\n";
    std::string token;
    std::string error;
    ASSERT_TRUE(ReadToken(file.string(), token, error)) << error;
    EXPECT_EQ(token, "s3cret-token");

    // Opening the file again truncates it, so only an empty line is left and the earlier token
    // cannot be found.
    std::ofstream(file) << "\n";
    EXPECT_FALSE(ReadToken(file.string(), token, error));
    EXPECT_FALSE(ReadToken((folder / "absent").string(), token, error));
    EXPECT_NE(error.find("absent"), std::string::npos);
}

}  // namespace
}  // namespace ppt95::server
