#include "Session.h"

#include "Framing.h"

namespace tervain::lsp {

int RunSession(std::istream& in, std::ostream& out, ServerOptions options)
{
    Server server(std::move(options), [&out](const Json& message) { WriteFrame(out, Serialized(message)); });
    FrameReader reader(in);
    // A client that stopped reading ends the session as one that stopped writing.
    while (!server.Ended() && out) {
        if (!reader.Waiting())
            server.Settle();
        Frame frame = reader.Next();
        if (frame.What == Frame::Kind::EndOfInput)
            break;
        if (frame.What == Frame::Kind::Refused)
            server.Refuse(frame.Problem, frame.TooLarge);
        else
            server.Receive(std::move(frame.Body));
    }
    return server.ExitCode();
}

} // namespace tervain::lsp
