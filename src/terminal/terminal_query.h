#pragma once
// Asking a terminal, once at the start, whether it shows pictures: sixel images (DA1 attribute
// 4) or the kitty graphics protocol (a kitty query answered with OK).

#include <chrono>
#include <string>
#include <string_view>

namespace astable {

enum class PixelProtocol { none, sixel, kitty };

// A kitty graphics query for a 1x1 image (id 31), then the primary device attributes request
// (DA1). Terminals answer in order and nearly all answer DA1, so its answer ends the reply.
inline constexpr std::string_view pixelQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

struct QueryReply {
    bool complete = false;                         // the DA1 answer came
    PixelProtocol protocol = PixelProtocol::none;  // kitty when both are offered
    std::string keys;  // the bytes that belong to neither answer: keys typed meanwhile
};

// Reads the bytes a terminal sent back so far. The protocol is none until the reply is complete.
QueryReply readQueryReply(std::string_view bytes);

// Writes pixelQuery to `outFd` and reads the reply from `inFd` until it is complete, the input
// ends, or `timeout` has passed; a terminal that does not answer gets none.
QueryReply askForPixels(int inFd, int outFd, std::chrono::milliseconds timeout);

// The terminal of standard input and output, as a picture drawn for it needs to know it.
struct StandardTerminal {
    int columns = 0;  // its size in cells; 0 when standard output is no terminal
    int rows = 0;
    bool showsSixel = false;  // both are a terminal that says it shows sixel
};

// Standard output's size, then whether the terminal shows sixel: asked once, 200 ms at most,
// with its echo and line editing off and its modes given back.
StandardTerminal askStandardTerminal();

}  // namespace astable
