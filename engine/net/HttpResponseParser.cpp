/*
 * Turns the bytes of a connection into a status and a body, whatever way they are split. feed()
 * appends to one bounded buffer, and advance() continues from saved positions in it: first to the
 * end of the head, then through the body in the framing that parseHead() chose. A body without a
 * length or chunks is complete only when finish() reports the end of the connection. Done and
 * Failed are final, and later calls to feed() or finish() change nothing.
 */
#include "engine/net/HttpResponseParser.h"

#include <cctype>

namespace engine {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because std::tolower() is undefined for negative values, which bytes from
    // 0x80 up can be as plain char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's text and lasts only as long as that does.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The end of the line starting at from (the index of its '\n'), or npos.
size_t lineEnd(const std::string& text, size_t from) { return text.find('\n', from); }

} // namespace

HttpResponseParser::State HttpResponseParser::fail(std::string why) {
    state_ = State::Failed;
    error_ = std::move(why);
    // Chunks may already have been copied; a failed answer shows no partial body.
    body_.clear();
    return state_;
}

HttpResponseParser::State HttpResponseParser::feed(std::string_view bytes) {
    if (state_ != State::NeedMore) return state_;
    // Written as a subtraction so that it cannot overflow; the buffer never exceeds the limit.
    // With a limit of 65536 and 65000 bytes held, 536 more are taken, while a piece of 537 fails
    // as a whole.
    if (bytes.size() > maxBytes_ - buffer_.size())
        return fail("the answer is larger than " + std::to_string(maxBytes_) + " bytes");
    buffer_.append(bytes);
    return advance();
}

HttpResponseParser::State HttpResponseParser::finish() {
    if (state_ != State::NeedMore) return state_;
    if (headDone_ && framing_ == Framing::UntilClose) {
        body_ = buffer_.substr(bodyStart_);
        state_ = State::Done;
        return state_;
    }
    // With a declared length or chunks, reaching this point means that part of the body never
    // came.
    return fail(headDone_ ? "the answer was cut short" : "the connection ended before an answer");
}

// Until the head is complete, bodyStart_ marks where the current head begins, which after an
// interim answer is no longer 0.
HttpResponseParser::State HttpResponseParser::advance() {
    while (!headDone_) {
        // The head ends at the first empty line ("\r\n\r\n", or "\n\n" from lax servers).
        size_t end = std::string::npos, after = 0;
        for (size_t i = searchFrom_; i < buffer_.size(); ++i) {
            if (buffer_[i] != '\n') continue;
            if (i + 1 < buffer_.size() && buffer_[i + 1] == '\n') {
                end = i;
                after = i + 2;
                break;
            }
            if (i + 2 < buffer_.size() && buffer_[i + 1] == '\r' && buffer_[i + 2] == '\n') {
                end = i;
                after = i + 3;
                break;
            }
        }
        if (end == std::string::npos) {
            // Steps back two bytes because the empty line may be split between pieces. If 40 bytes
            // end in "\n\r", the search resumes at 38 and finds the match once the last "\n"
            // arrives.
            searchFrom_ = buffer_.size() >= 2 ? buffer_.size() - 2 : 0;
            // Never goes back into an interim answer's empty line; a match there would put end
            // before bodyStart_ and make the length below wrap around.
            if (searchFrom_ < bodyStart_) searchFrom_ = bodyStart_;
            return state_;
        }
        // On false, parseHead() has already called fail(), so state_ is Failed.
        if (!parseHead(std::string_view(buffer_).substr(bodyStart_, end - bodyStart_))) return state_;
        bodyStart_ = after;
        searchFrom_ = after;
        // An interim answer (100 Continue and the like) is followed by the real one.
        if (status_ >= 100 && status_ < 200) {
            // Keeps status() from showing the interim code while the real answer is awaited.
            status_ = 0;
            continue;
        }
        headDone_ = true;
        chunkAt_ = bodyStart_;
    }
    switch (framing_) {
    case Framing::Length:
        // With the body starting at 80 and a length of 10, the answer is complete at 90 bytes, and
        // anything beyond is left out. A length of 0 completes with the head.
        if (buffer_.size() - bodyStart_ >= contentLength_) {
            body_ = buffer_.substr(bodyStart_, contentLength_);
            state_ = State::Done;
        }
        return state_;
    case Framing::Chunked: return advanceChunks();
    case Framing::UntilClose: return state_;
    }
    return state_;
}

bool HttpResponseParser::parseHead(std::string_view head) {
    size_t eol = head.find('\n');
    std::string_view statusLine = trim(head.substr(0, eol));
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space or the end.
    if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || !std::isdigit((unsigned char)statusLine[7]) ||
        statusLine[8] != ' ' || !std::isdigit((unsigned char)statusLine[9]) ||
        !std::isdigit((unsigned char)statusLine[10]) || !std::isdigit((unsigned char)statusLine[11]) ||
        (statusLine.size() > 12 && statusLine[12] != ' ')) {
        fail("not an HTTP answer");
        return false;
    }
    status_ = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');
    // Three digits can still give a value such as 99 from "099", which is no status.
    if (status_ < 100) {
        fail("not an HTTP answer");
        return false;
    }
    // Set anew for each head, since an interim answer may have chosen another framing.
    framing_ = Framing::UntilClose;
    bool lengthSeen = false;
    while (eol != std::string_view::npos) {
        const size_t start = eol + 1;
        eol = head.find('\n', start);
        std::string_view line = head.substr(start, eol == std::string_view::npos ? std::string_view::npos : eol - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        // A line that starts with a space or tab would continue the previous field; such folded
        // fields are refused.
        if (colon == std::string_view::npos || colon == 0 || line[0] == ' ' || line[0] == '\t') {
            fail("a header field of the answer is malformed");
            return false;
        }
        const std::string name = lower(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (name == "content-length") {
            // Eighteen digits stay below 10^18, so the sum fits a 64-bit size_t without overflow.
            if (value.empty() || value.size() > 18) {
                fail("the answer's Content-Length is not a length");
                return false;
            }
            size_t n = 0;
            for (char c : value) {
                if (!std::isdigit(static_cast<unsigned char>(c))) {
                    fail("the answer's Content-Length is not a length");
                    return false;
                }
                n = n * 10 + static_cast<size_t>(c - '0');
            }
            // A repeated field with the same value is accepted; two different values would leave
            // the end of the body undecided.
            if (lengthSeen && n != contentLength_) {
                fail("the answer gives two different lengths");
                return false;
            }
            lengthSeen = true;
            contentLength_ = n;
        } else if (name == "transfer-encoding") {
            // The whole value has to be "chunked", in any case of letters; a list such as "gzip,
            // chunked" is refused.
            if (lower(value) != "chunked") {
                fail("the answer's transfer coding is not supported");
                return false;
            }
            framing_ = Framing::Chunked;
        }
    }
    // Checked after all fields, as the two may come in either order, and before the next line
    // would replace the chunked framing.
    if (framing_ == Framing::Chunked && lengthSeen) {
        fail("the answer gives both a length and chunks");
        return false;
    }
    if (lengthSeen) framing_ = Framing::Length;
    // Answers that never have a body.
    if (status_ == 204 || status_ == 304) {
        // Overrides whatever the fields said: a 304 may state the length of a body it does not
        // send, and waiting for that would end as a cut-off answer.
        framing_ = Framing::Length;
        contentLength_ = 0;
    }
    // Refuses an oversized body as soon as it is announced; feed() still holds head and body
    // together to the same limit.
    if (framing_ == Framing::Length && contentLength_ > maxBytes_) {
        fail("the answer is larger than " + std::to_string(maxBytes_) + " bytes");
        return false;
    }
    return true;
}

// chunkAt_ advances only past a chunk that has fully arrived. Returning in the middle of one
// copies nothing, and the next feed() reads its size line again.
HttpResponseParser::State HttpResponseParser::advanceChunks() {
    for (;;) {
        const size_t eol = lineEnd(buffer_, chunkAt_);
        if (eol == std::string::npos) return state_;
        std::string_view line = std::string_view(buffer_).substr(chunkAt_, eol - chunkAt_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (inTrailer_) {
            chunkAt_ = eol + 1;
            // The body ends at an empty line, not at the zero chunk: in "0\r\n\r\n" the first line
            // sets inTrailer_ and the second gives Done. Trailer fields in between are skipped.
            if (line.empty()) {
                state_ = State::Done;
                return state_;
            }
            continue;
        }
        // "1a3f[;extension]": the size in hexadecimal.
        const std::string_view digits = trim(line.substr(0, line.find(';')));
        // Eight hexadecimal digits reach at most 4294967295, which fits even a 32-bit size_t.
        if (digits.empty() || digits.size() > 8) return fail("a chunk of the answer is malformed");
        size_t size = 0;
        for (char c : digits) {
            const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
            if (v < 0) return fail("a chunk of the answer is malformed");
            // "1a3" goes 1, then 1 * 16 + 10 = 26, then 26 * 16 + 3 = 419.
            size = size * 16 + static_cast<size_t>(v);
        }
        if (size == 0) {
            inTrailer_ = true;
            chunkAt_ = eol + 1;
            continue;
        }
        // Comes before size is added to a position below, which keeps those sums small.
        if (size > maxBytes_) return fail("the answer is larger than " + std::to_string(maxBytes_) + " bytes");
        const size_t dataAt = eol + 1;
        // The data and the line end after it.
        if (buffer_.size() < dataAt + size + 1) return state_;
        size_t next = dataAt + size;
        if (buffer_[next] == '\r') {
            // The "\r" is here but its "\n" may not be yet. For 5 bytes of data at 100, next is
            // 105, and 107 bytes are needed before the line end can be judged.
            if (buffer_.size() < next + 2) return state_;
            ++next;
        }
        // Also catches data longer than its declared size, since another byte then stands where
        // the line end belongs.
        if (buffer_[next] != '\n') return fail("a chunk of the answer is malformed");
        body_.append(buffer_, dataAt, size);
        chunkAt_ = next + 1;
    }
}

} // namespace engine
