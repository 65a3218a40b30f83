#pragma once
// Reads one HTTP/1.x answer from the bytes a connection delivers, in pieces of any size: the
// status line, the header fields and the body (by Content-Length, chunked, or up to the end of
// the connection). The whole answer — status line, header fields and body — is held to a
// limit, so an answer that never ends costs no more than that.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class HttpResponseParser {
public:
    enum class State { NeedMore, Done, Failed };

    explicit HttpResponseParser(size_t maxBytes) : maxBytes_(maxBytes) {}

    // Takes the next bytes of the connection; returns the state after them. Bytes after a
    // complete answer are ignored.
    State feed(std::string_view bytes);
    // The connection has ended: an answer read up to the end is complete now, any other is
    // cut short.
    State finish();

    State state() const { return state_; }
    // The status code (0 until the status line is read).
    int status() const { return status_; }
    // The body, once Done.
    const std::string& body() const { return body_; }
    // Why the answer failed, once Failed.
    const std::string& error() const { return error_; }
    // Bytes taken so far (never more than the limit).
    size_t received() const { return buffer_.size(); }

private:
    State fail(std::string why);
    // Parses as much of the buffer as can be; returns the state.
    State advance();
    bool parseHead(std::string_view head);
    State advanceChunks();

    size_t maxBytes_;
    State state_ = State::NeedMore;
    std::string buffer_;
    // Where the search for the end of the head resumes; where the body starts.
    size_t searchFrom_ = 0;
    size_t bodyStart_ = 0;
    bool headDone_ = false;
    int status_ = 0;
    enum class Framing { Length, Chunked, UntilClose } framing_ = Framing::UntilClose;
    size_t contentLength_ = 0;
    // Chunked bodies: where the next chunk's size line starts, and whether the trailer is next.
    size_t chunkAt_ = 0;
    bool inTrailer_ = false;
    std::string body_;
    std::string error_;
};

} // namespace engine
