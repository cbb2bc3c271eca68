#pragma once

#include <optional>

#include "Models/Preferences/TextSize.h"
#include "Models/Theme/ColorScheme.h"
#include "Models/Theme/ThemeTokens.h"

namespace ulvo {

// A theme token drawn at an opacity (clamped to 0...1 when it becomes a colour).
struct TokenFill {
    ThemeToken token = ThemeToken::panelFill;
    double opacity = 1.0;
    bool operator==(const TokenFill&) const = default;
};

// ---- Cards ----

// The ordinary card (soft) and the emphasised one (hero).
enum class PanelKind { soft, hero };

// A black shadow below a card.
struct ShadowStyle {
    double opacity = 0;
    double radius = 0;
    double offsetY = 0;
    bool operator==(const ShadowStyle&) const = default;
};

struct PanelStyle {
    TokenFill fill;
    TokenFill border; // 1 point, inside the edge
    ShadowStyle shadow;
    bool operator==(const PanelStyle&) const = default;
};

PanelStyle panelStyle(PanelKind kind, ColorScheme scheme);

// ---- Status pill: the caller's tint at these opacities, padded 9 × 5 ----
inline constexpr double statusPillFillOpacity = 0.11;
inline constexpr double statusPillBorderOpacity = 0.24;
inline constexpr double statusPillHorizontalPadding = 9;
inline constexpr double statusPillVerticalPadding = 5;

// ---- Chip button ----

enum class ChipProminence { neutral, accent, warning, destructive };

// Where a chip's text colour comes from: the window's primary or secondary label colour, or a token.
enum class ChipTextSource { primaryLabel, secondaryLabel, token };

struct ChipStyle {
    TokenFill fill;
    TokenFill border;
    ChipTextSource textSource = ChipTextSource::primaryLabel;
    ThemeToken textToken = ThemeToken::textPrimary;                 // when textSource is token
    double opacity = 1.0;                                           // of the whole chip
    double minimumHeight = 30;
    bool operator==(const ChipStyle&) const = default;
};

inline constexpr double chipHorizontalPadding = 11;
inline constexpr double chipVerticalPadding = 5;

// The colours of a chip for its prominence, scheme and state. Pressing adds 0.08 to the fill of
// every prominence but neutral; a disabled chip shows the secondary label colour for its text and
// is drawn at 0.55 as a whole.
ChipStyle chipStyle(ChipProminence prominence, ColorScheme scheme, bool pressed, bool enabled, TextSize textSize);

// ---- Small symbol tile and the hardware-write tag ----

struct BadgeTileStyle {
    TokenFill fill;
    TokenFill border;
    bool operator==(const BadgeTileStyle&) const = default;
};

// The tile behind a system symbol: soft accent (0.34 dark, 0.52 light) with a border at 0.7.
BadgeTileStyle symbolTileStyle(ColorScheme scheme);

struct HardwareWriteTagStyle {
    TokenFill fill;
    TokenFill border;
    TokenFill text;
    double horizontalPadding = 7;
    double verticalPadding = 3;
    bool usesSmallerCaption = false; // caption2 instead of caption
    bool operator==(const HardwareWriteTagStyle&) const = default;
};

// The tag beside controls that write into the monitor's own settings: warning colours; the
// compact tag has the smaller caption and padding.
HardwareWriteTagStyle hardwareWriteTagStyle(ColorScheme scheme, bool compact);

} // namespace ulvo
