// What `ppt95 serve` is told on its command line, and the reading of the
// values a person writes there ("127.0.0.1:9995", "256M").
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ppt95::server {

inline constexpr const char *kDefaultListen = "127.0.0.1:9995";
inline constexpr const char *kDefaultMaxBody = "256M";
// Reading takes milliseconds and drawing rarely a second; the budget stops a
// pathological document, not a slow machine.
inline constexpr double kDefaultTimeout = 120;

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = 9995;
    size_t workers = 0;                       // 0: one per core
    size_t maxBody = size_t{256} << 20;       // bytes of one request body
    double timeout = kDefaultTimeout;         // seconds of reading and drawing per document; 0: none
    std::string token;                        // empty: no Authorization needed
    std::string version;                      // "0.1.0", for /version and the greeting
};

// "HOST:PORT", "[V6]:PORT" or ":PORT" (loopback); false with `error` set.
bool ParseListen(const std::string &text, std::string &host, int &port, std::string &error);

// "256M", "64k", "1G", "1000" (bytes; K, M, G as powers of 1024); nullopt
// for anything else, zero or more than the address space.
std::optional<size_t> ParseByteSize(const std::string &text);

// The token in a file: its first line without surrounding white space;
// false with `error` set when the file cannot be read or holds none.
bool ReadToken(const std::string &file, std::string &token, std::string &error);

}  // namespace ppt95::server
