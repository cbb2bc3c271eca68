#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ulvo {

// Text that came from outside the program (a file, a URL, a monitor's EDID, the desktop) and is
// about to reach a terminal. A terminal acts on control characters: an escape sequence in a
// display name could retitle the window, clear the screen or move the cursor, and a NUL or a
// line break could hide or forge what is printed. So every control character is shown as a
// visible escape instead:
// - C0 and DEL as "\x1b", "\x7f" (with "\n", "\r" and "\t" for the three everyone knows);
// - C1 (U+0080..U+009F, which some terminals act on like ESC) as "\u{9b}";
// - the bidirectional controls (U+202E and its kin, which make a terminal show what follows in
//   another order than it is written) as "\u{202e}";
// - a byte that is not part of valid UTF-8 as "\xff".
// Everything else, non-ASCII text included, passes unchanged, and so does a backslash.

// How much of an outside text an error message or report echoes back by default: enough for
// any name, path or URL worth reading, never the whole of a hostile one.
inline constexpr std::size_t terminalEchoMaximumBytes = 512;

// One field of outside text made safe for a terminal, as above, and cut to at most about
// `maximumBytes` of the original (at a character boundary) with "… (<n> bytes)" added, n being
// the original's length, so that the reader knows it was cut and by how much.
std::string terminalSafeText(std::string_view text, std::size_t maximumBytes = terminalEchoMaximumBytes);

// A whole text the program composed (its own line feeds and tabs kept) that may carry outside
// text somewhere inside: every other control character and every invalid byte is escaped as
// above; nothing is cut. What is written to a terminal goes through this last.
std::string terminalSafeLines(std::string_view text);

// Where an echoed outside text is going.
enum class EchoTarget {
    // A terminal: escaped as above (terminalSafeText).
    terminal,
    // A JSON document, whose writer escapes what JSON must: the text itself, only cut like
    // terminalSafeText cuts it, so that the document's reader gets the text back unchanged.
    jsonDocument,
};

// One field of outside text as it is echoed to `target`, cut to about `maximumBytes`.
std::string echoedText(std::string_view text, EchoTarget target, std::size_t maximumBytes = terminalEchoMaximumBytes);

} // namespace ulvo
