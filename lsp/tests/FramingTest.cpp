/*
 * Checks FrameReader and WriteFrame on streams held in memory. A table of byte streams, good and
 * damaged, goes through FramesOf, which turns the frames into strings to compare. LargeMessage
 * produces a body over the limit on demand, to show that it is consumed without being kept, and
 * the last test reads back what WriteFrame wrote.
 */
#include "Framing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace tervain::lsp {
namespace {

// What the reader makes of a stream: each frame as "message BODY" or
// "refused", up to the end of input.
std::vector<std::string> FramesOf(const std::string& stream, std::size_t largest = LargestMessage)
{
    std::istringstream in(stream);
    FrameReader reader(in, largest);
    std::vector<std::string> frames;
    // A message cut off by the end of input adds no entry, so the cases that end early expect an
    // empty list.
    for (Frame frame = reader.Next(); frame.What != Frame::Kind::EndOfInput; frame = reader.Next())
        frames.push_back(frame.What == Frame::Kind::Message ? "message " + frame.Body : "refused");
    return frames;
}

struct Stream {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Frames;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
// instead of its raw bytes.
void PrintTo(const Stream& stream, std::ostream* out)
{
    *out << stream.Name;
}

// Put behind a damaged message, this shows that the reader found its place again: "message []"
// appears only if the next header was recognised. It must stay above Streams, whose initialisers
// use it.
const std::string Next = "Content-Length: 2\r\n\r\n[]";

// In several cases the leftover bytes run straight into the next header. With a length of 1 for
// "{}", the body is "{" and the following line starts "}Content-Length: 2", from which the reader
// must still get the length.
const Stream Streams[] = {
    {"One", "Content-Length: 2\r\n\r\n{}", {"message {}"}},
    {"BackToBack", "Content-Length: 2\r\n\r\n{}" + Next, {"message {}", "message []"}},
    {"OtherHeadersAndAnyCase", "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-LENGTH:  2 \r\n\r\n{}",
     {"message {}"}},
    {"BareLineFeeds", "Content-Length: 2\n\n{}", {"message {}"}},
    {"BlankLinesBetweenMessages", "\r\n\r\nContent-Length: 2\r\n\r\n{}\r\n" + Next, {"message {}", "message []"}},
    {"EmptyBody", "Content-Length: 0\r\n\r\n" + Next, {"message ", "message []"}},
    {"NoLength", "Content-Type: x\r\n\r\n{}" + Next, {"refused", "message []"}},
    {"LengthNotANumber", "Content-Length: two\r\n\r\n{}" + Next, {"refused", "message []"}},
    {"NegativeLength", "Content-Length: -2\r\n\r\n{}" + Next, {"refused", "message []"}},
    {"LengthBeyondAnyNumber", "Content-Length: 99999999999999999999999\r\n\r\n{}" + Next, {"refused", "message []"}},
    {"LengthTooShortLeavesARestBeforeTheNextHeader", "Content-Length: 1\r\n\r\n{}" + Next, {"message {", "message []"}},
    {"NotAHeaderAtAll", "{\"jsonrpc\": \"2.0\"}\r\n\r\n" + Next, {"refused", "message []"}},
    {"HeaderLineTooLong", std::string(10000, 'x') + "\r\n\r\n" + Next, {"refused", "message []"}},
    {"EndInsideTheHeaders", "Content-Length: 2\r\n", {}},
    {"EndInsideTheBody", "Content-Length: 20\r\n\r\n{}", {}},
    {"Nothing", "", {}},
    {"TooLargeIsSkippedUnread", "Content-Length: 40\r\n\r\n" + std::string(40, '{') + Next, {"refused", "message []"}},
};

class Framing : public ::testing::TestWithParam<Stream> {};

TEST_P(Framing, ReadsTheFramesAndRecovers)
{
    // With a limit of 32, the announced 40 bytes are too many, while the longest other valid
    // length, 20, still fits.
    EXPECT_EQ(FramesOf(GetParam().Bytes, 32), GetParam().Frames);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Streams, Framing, ::testing::ValuesIn(Streams),
                         [](const auto& named) { return std::string(named.param.Name); });

// Hands out a header announcing a body over the limit, the body itself made
// up as it is read, then one small message; it counts the bytes read.
class LargeMessage : public std::streambuf {
public:
    explicit LargeMessage(std::size_t body) : body_(body)
    {
        head_ = "Content-Length: " + std::to_string(body) + "\r\n\r\n";
        // The stream reads straight from head_, so the string must not change or move while it is
        // in use.
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }
    std::size_t BodyRead() const { return handed_; }

protected:
    // Called when the current buffer is used up. The header was set by the constructor; from here
    // come the body in chunks of at most 65536 bytes, then the small message, then the end of
    // input.
    int_type underflow() override
    {
        if (handed_ < body_) {
            const std::size_t chunk = std::min(sizeof chunk_, body_ - handed_);
            std::fill(chunk_, chunk_ + chunk, 'x');
            // Bytes count as read once their chunk is handed out, not as the reader takes them one
            // by one.
            handed_ += chunk;
            setg(chunk_, chunk_, chunk_ + chunk);
            return traits_type::to_int_type(chunk_[0]);
        }
        if (!tailDone_) {
            // Without this flag the small message would be handed out again at each call and the
            // input would never end.
            tailDone_ = true;
            setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
            return traits_type::to_int_type(tail_[0]);
        }
        return traits_type::eof();
    }

private:
    std::size_t body_;
    std::size_t handed_ = 0;
    bool tailDone_ = false;
    std::string head_;
    std::string tail_ = Next;
    char chunk_[1 << 16];
};

TEST(Framing, AMessageOverTheLimitIsRefusedAsItStreamsPast)
{
    // One byte over is the smallest body that must be refused.
    LargeMessage source(LargestMessage + 1);
    std::istream in(&source);
    FrameReader reader(in);
    const Frame refused = reader.Next();
    EXPECT_EQ(refused.What, Frame::Kind::Refused);
    EXPECT_TRUE(refused.TooLarge);
    EXPECT_TRUE(refused.Body.empty());
    // The whole body was drawn from the source although Body stayed empty, so the reader skipped
    // it rather than stopping at the header.
    EXPECT_EQ(source.BodyRead(), LargestMessage + 1);
    // Reading on gives the small message only if exactly the announced number of bytes was
    // skipped.
    const Frame next = reader.Next();
    EXPECT_EQ(next.What, Frame::Kind::Message);
    EXPECT_EQ(next.Body, "[]");
}

TEST(Framing, AMessageAtTheLimitIsRead)
{
    // The limit itself is still allowed: 1000 bytes against a largest size of 1000.
    const std::string body(1000, 'a');
    EXPECT_EQ(FramesOf("Content-Length: 1000\r\n\r\n" + body, 1000), std::vector<std::string>{"message " + body});
}

TEST(Framing, WrittenFramesReadBack)
{
    std::ostringstream out;
    WriteFrame(out, "{\"a\":\"ä\"}");
    WriteFrame(out, "");
    // The length counts bytes, not characters: the first body has nine characters, but "ä" takes
    // two bytes in UTF-8, which makes 10. No separator follows a body, so the next header begins
    // right after the brace.
    EXPECT_EQ(out.str(), "Content-Length: 10\r\n\r\n{\"a\":\"ä\"}Content-Length: 0\r\n\r\n");
    EXPECT_EQ(FramesOf(out.str()), (std::vector<std::string>{"message {\"a\":\"ä\"}", "message "}));
}

} // namespace
} // namespace tervain::lsp
