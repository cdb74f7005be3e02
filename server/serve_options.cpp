/*
 * Turns the text of the server's options into checked values: a listen address, a byte size and a
 * token read from a file. Failure is reported by returning false with a message in `error`, or by
 * an empty optional for sizes. Results are written only on success, except that ReadToken may
 * leave an empty token.
 */
#include "server/serve_options.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>

namespace ppt95::server {
namespace {

constexpr int kMaxPort = 65535;

std::string Trimmed(const std::string &text) {
    const char *blanks = " \t\r\n\f\v";
    const size_t start = text.find_first_not_of(blanks);
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

}  // namespace

bool ParseListen(const std::string &text, std::string &host, int &port, std::string &error) {
    // The last colon separates the port, so an IPv6 host may contain others: "[::1]:80" gives
    // "::1" and 80.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        error = "give HOST:PORT, as 127.0.0.1:9995";
        return false;
    }
    std::string name = text.substr(0, colon);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name.empty()) name = "127.0.0.1";
    const std::string number = text.substr(colon + 1);
    int value = 0;
    const auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Checking `end` rejects trailing text such as "80x".
    if (number.empty() || status != std::errc() || end != number.data() + number.size() || value < 0 ||
        value > kMaxPort) {
        error = "the port must be a number from 0 to 65535";
        return false;
    }
    host = name;
    port = value;
    return true;
}

std::optional<size_t> ParseByteSize(const std::string &text) {
    size_t value = 0;
    const char *begin = text.data();
    const char *finish = text.data() + text.size();
    const auto [end, status] = std::from_chars(begin, finish, value);
    if (end == begin || status != std::errc()) return std::nullopt;
    int shift = 0;
    if (end != finish) {
        const std::string unit(end, finish);
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(unit.front())));
        if (letter == 'K') shift = 10;
        else if (letter == 'M') shift = 20;
        else if (letter == 'G') shift = 30;
        else return std::nullopt;
        const std::string rest = unit.substr(1);
        if (!rest.empty() && rest != "B" && rest != "b" && rest != "iB") return std::nullopt;
    }
    // Compared with the maximum shifted down, so that the shift cannot lose high bits. "16K" gives
    // 16 and a shift of 10, thus 16384.
    if (value == 0 || value > (std::numeric_limits<size_t>::max() >> shift)) return std::nullopt;
    return value << shift;
}

bool ReadToken(const std::string &file, std::string &token, std::string &error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    std::getline(in, line);
    // Trimming also removes the carriage return that a file with Windows line ends leaves behind.
    token = Trimmed(line);
    if (token.empty()) {
        error = file + " holds no token on its first line";
        return false;
    }
    return true;
}

}  // namespace ppt95::server
