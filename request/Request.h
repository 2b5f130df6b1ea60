#pragma once

// What a `tervain PATH` process hands to the window already running: the box
// setting to apply and the path to go to. It arrives from outside the window,
// so it is data only, bounded and checked, and never more than that.

#include "Outline.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tervain {

struct Request {
    VersionFilter Boxes;
    // Empty: only the box setting, and the window comes to the front.
    std::string Path;
};

bool operator==(const Request& a, const Request& b);

// The window's answer to each line it reads: it has taken the request, it
// refused the line, or it has no room for another client right now (try
// again shortly).
inline constexpr std::string_view AnswerTaken = "ok\n";
inline constexpr std::string_view AnswerRefused = "refused\n";
inline constexpr std::string_view AnswerBusy = "busy\n";

// Anything longer is refused unread.
inline constexpr std::size_t MaxRequestBytes = 64 * 1024;

// One line of text: valid UTF-8 without control characters, format
// characters (such as U+202E, which turns the rest of the text around) or
// line and paragraph separators. Tabs are allowed, since the copied path of
// a few lists holds one.
bool IsPlainText(std::string_view text);

// The text with each character IsPlainText refuses (and each byte that is
// no UTF-8) shown as "?", and a tab as a blank: safe to print on a terminal.
std::string Shown(std::string_view text);

// A path or query that fits a request whatever its box setting.
bool FitsARequest(std::string_view text);

// The bytes that carry the request; none when its path does not fit.
std::optional<std::string> Encode(const Request& request);

// Exactly one encoded request, or none.
std::optional<Request> Decode(std::string_view message);

enum class Reading { NeedMore, Complete, Refused };

// Where a window stands after these bytes of a request have arrived: a
// request ends with its line, and more than the limit is never read.
Reading ReadingOf(std::string_view received);

} // namespace tervain
