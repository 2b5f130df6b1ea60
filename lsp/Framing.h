#pragma once

// The Content-Length framing of the protocol stream, apart from what the
// messages say. A stream that breaks the framing is read on: the reader
// reports the broken frame and picks the stream up again at the next
// Content-Length header it finds.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace tervain::lsp {

// A message announced as longer is skipped unread.
inline constexpr std::size_t LargestMessage = std::size_t{64} << 20;

struct Frame {
    enum class Kind { Message, Refused, EndOfInput };
    Kind What = Kind::EndOfInput;
    std::string Body;    // a Message's bytes
    std::string Problem; // why a frame was Refused, one line
    bool TooLarge = false;
};

class FrameReader {
public:
    explicit FrameReader(std::istream& in, std::size_t largest = LargestMessage);
    Frame Next();
    // Whether more input is there to be read now, without waiting for it.
    bool Waiting() const;

private:
    enum class Line { Read, TooLong, EndOfInput };
    Line ReadHeaderLine(std::string& line);
    // Skips to just past the next "Content-Length:"; false at the end of input.
    bool FindNextLengthHeader();

    std::istream& in_;
    std::size_t largest_;
    bool lost_ = false;     // the framing broke; look for the next header
    std::string carried_;   // the start of a header line already read
};

void WriteFrame(std::ostream& out, std::string_view body);

} // namespace tervain::lsp
