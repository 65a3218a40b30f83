// The online time's HTTP answers, fed as a connection delivers them (pieces of any size, then
// perhaps the end of the connection). Most inputs are made into well-formed answers — a status
// line, header fields, a body by length, in chunks or up to the end — with a few faults; the
// rest are raw bytes. A well-formed answer within the limit reads back its exact body; nothing
// ever holds more than the limit.
#include "engine/net/HttpResponseParser.h"
#include "targets/FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t kLimit = 4096; // the fuzzer's inputs are short: a small limit reaches it

struct Made {
    std::string bytes;
    std::string body;
    int status = 200;
    bool wellFormed = true;
    bool endsWithClose = false; // the body runs to the end of the connection
};

Made make(FuzzedDataProvider& in, int fault) {
    Made m;
    static const int statuses[] = {200, 201, 204, 301, 404, 500, 100, 299};
    m.status = statuses[in.ConsumeIntegralInRange<int>(0, 7)];
    const int framing = in.ConsumeIntegralInRange<int>(0, 2); // length, chunked, until close
    m.body = in.ConsumeRandomLengthString(600);
    if (m.status == 204) m.body.clear();
    std::string head = "HTTP/1." + std::string(in.ConsumeBool() ? "1" : "0") + " " + std::to_string(m.status) + " Reason\r\n";
    if (m.status == 100) {
        // An interim answer before the real one.
        head += "\r\nHTTP/1.1 200 OK\r\n";
        m.status = 200;
    }
    const int extra = in.ConsumeIntegralInRange<int>(0, 6);
    for (int i = 0; i < extra; ++i) {
        static const char* names[] = {"Server", "Date", "Content-Type", "X-Long", "Cache-Control", "Via"};
        std::string value = in.ConsumeRandomLengthString(40);
        // A field value is one line of visible text.
        for (char& c : value)
            if (c == '\r' || c == '\n' || c == '\0') c = ' ';
        head += std::string(names[in.ConsumeIntegralInRange<int>(0, 5)]) + ": " + value + "\r\n";
    }
    std::string body = m.body;
    if (framing == 0 || m.status == 204) {
        if (m.status != 204) head += "Content-Length: " + std::to_string(m.body.size()) + "\r\n";
    } else if (framing == 1) {
        head += "Transfer-Encoding: chunked\r\n";
        body.clear();
        size_t at = 0;
        while (at < m.body.size()) {
            const size_t n = std::min<size_t>(m.body.size() - at, in.ConsumeIntegralInRange<size_t>(1, 200));
            char size[16];
            std::snprintf(size, sizeof size, "%zx", n);
            body += std::string(size) + "\r\n" + m.body.substr(at, n) + "\r\n";
            at += n;
        }
        body += "0\r\n\r\n";
    } else {
        m.endsWithClose = true;
    }
    m.bytes = head + "\r\n" + body;
    // A few faults: a cut, a flipped byte, bytes after the answer.
    switch (fault) {
    case 8:
        if (!m.bytes.empty()) {
            m.bytes.resize(in.ConsumeIntegralInRange<size_t>(0, m.bytes.size() - 1));
            m.wellFormed = false;
        }
        break;
    case 9:
        if (!m.bytes.empty()) {
            m.bytes[in.ConsumeIntegralInRange<size_t>(0, m.bytes.size() - 1)] ^= in.ConsumeIntegral<char>();
            m.wellFormed = false;
        }
        break;
    default: break;
    }
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool raw = in.ConsumeIntegralInRange<int>(0, 9) == 9;
    const int fault = in.ConsumeIntegralInRange<int>(0, 9);
    Made m;
    if (raw) {
        m.wellFormed = false;
        m.bytes = in.ConsumeRandomLengthString(4096);
    } else {
        m = make(in, fault);
    }
    // The connection delivers the bytes in pieces.
    engine::HttpResponseParser parser(kLimit);
    size_t at = 0;
    while (at < m.bytes.size() && parser.state() == engine::HttpResponseParser::State::NeedMore) {
        const size_t n = std::min(m.bytes.size() - at, in.ConsumeIntegralInRange<size_t>(1, 300));
        parser.feed(std::string_view(m.bytes).substr(at, n));
        at += n;
        fuzz::require(parser.received() <= kLimit, "never more than the limit is held");
    }
    if (parser.state() == engine::HttpResponseParser::State::NeedMore) parser.finish();
    fuzz::require(parser.state() != engine::HttpResponseParser::State::NeedMore, "the end of the connection ends it");
    if (parser.state() == engine::HttpResponseParser::State::Done) {
        fuzz::require(parser.status() >= 200 && parser.status() <= 999, "a final status");
        fuzz::require(parser.body().size() <= kLimit, "a body within the limit");
    } else {
        fuzz::require(!parser.error().empty() && fuzz::printable(parser.error()), "a failure says why, printably");
    }
    // A well-formed answer within the limit is read exactly.
    if (m.wellFormed && m.bytes.size() <= kLimit) {
        fuzz::require(parser.state() == engine::HttpResponseParser::State::Done, "a well-formed answer is read");
        fuzz::require(parser.status() == m.status, "its status");
        fuzz::require(parser.body() == m.body, "its exact body");
    }
    fuzz::reached(parser.state() == engine::HttpResponseParser::State::Done);
    return 0;
}
