#pragma once

#include <string>

namespace ulvo {

// Every number Ulvo shows or writes is turned into text here, always with a "." whatever the C
// library's locale says. Korean and English both write 1.50, and the interface process runs under
// the user's LC_NUMERIC (Qt sets the C library's locale from the environment), where printf and
// std::to_string would write "1,50" in a German session. A value that is not finite reads "nan",
// "inf" or "-inf" in every form.

// `value` with exactly `fractionDigits` digits after the point, rounded as printf's "%.Nf" rounds
// (the exact binary value, ties to even): 1.5 with 2 reads "1.50", 2.5 with 0 reads "2".
std::string fixedPointText(double value, int fractionDigits);

// `value` to `significantDigits` significant digits, as printf's "%.Ng" writes it ("%g" is 6):
// fixed notation while the decimal exponent is at least -4 and below the digits, else an exponent
// ("1e+07"); zeros after the last significant digit and a bare point are dropped. For numbers told
// in words, where 1.25 reads "1.25" and 2 reads "2".
std::string generalNumberText(double value, int significantDigits = 6);

// Which notation the shortest text of a number takes.
enum class ShortestNotation {
    // Whichever of fixed and exponent notation is shorter (fixed where they are as long).
    shorter,
    fixed,
    // One digit before the point and an exponent: "1e-05", "1.5e+16".
    scientific,
};

// The fewest significant digits that read back as `value` exactly, in `notation`: 0.1 reads "0.1"
// where "%.17g" writes 0.10000000000000001. For numbers another program reads back.
std::string shortestNumberText(double value, ShortestNotation notation = ShortestNotation::shorter);
// The same text appended to `out`, for a writer that builds one long text.
void appendShortestNumberText(std::string& out, double value, ShortestNotation notation);

} // namespace ulvo
