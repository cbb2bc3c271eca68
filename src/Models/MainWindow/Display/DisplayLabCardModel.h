#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Models/Diagnostics/PrivateDisplayLabReport.h"
#include "Models/Language.h"

namespace ulvo {

// One labelled row of the display lab card. The title is a Korean source text; the value passes
// through the translation tables on its way to the screen (a text already built per language
// passes through unchanged).
struct DisplayLabCardRow {
    std::string title;
    std::string value;
    bool operator==(const DisplayLabCardRow&) const = default;
};

// "HiDPI 후보 없음" / "HiDPI 후보 3개"; "1 HiDPI candidate" / "0 HiDPI candidates".
std::string privateDisplayLabHiDPICount(std::int64_t count, Language language);

// "12개 · HiDPI 후보 0개"; "1 mode · 0 HiDPI candidates".
std::string privateDisplayLabModeCount(const PrivateDisplayLabReport& report, Language language);

// "저수준 디스플레이 라이브러리 탐지됨" when any probe loaded, else "저수준 디스플레이 라이브러리 미탐지" (Korean).
std::string privateDisplayLabFrameworkStatus(const PrivateDisplayLabReport& report);

// The report rows in the card's order; the maximum-resolution row only when the report names
// that mode.
std::vector<DisplayLabCardRow> privateDisplayLabRows(const PrivateDisplayLabReport& report, Language language);

// Whether each of the two mode buttons can be pressed: a mode to apply that is not in use already.
struct DisplayLabModeButtons {
    bool recommendedHiDPIEnabled = false;
    bool maximumPixelEnabled = false;

    static DisplayLabModeButtons make(const PrivateDisplayLabReport& report);

    bool operator==(const DisplayLabModeButtons&) const = default;
};

} // namespace ulvo
