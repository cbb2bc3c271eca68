#pragma once

#include <optional>

#include "Models/Preferences/QuillaneTextSize.h"
#include "Models/Theme/QuillaneColorScheme.h"
#include "Models/Theme/QuillaneThemeTokens.h"

namespace ulvo {

// A theme token drawn at an opacity (clamped to 0...1 when it becomes a colour).
struct QuillaneTokenFill {
    QuillaneThemeToken token = QuillaneThemeToken::panelFill;
    double opacity = 1.0;
    bool operator==(const QuillaneTokenFill&) const = default;
};

// ---- Cards ----

// The ordinary card (soft) and the emphasised one (hero).
enum class QuillanePanelKind { soft, hero };

// A black shadow below a card.
struct QuillaneShadowStyle {
    double opacity = 0;
    double radius = 0;
    double offsetY = 0;
    bool operator==(const QuillaneShadowStyle&) const = default;
};

struct QuillanePanelStyle {
    QuillaneTokenFill fill;
    QuillaneTokenFill border; // 1 point, inside the edge
    QuillaneShadowStyle shadow;
    bool operator==(const QuillanePanelStyle&) const = default;
};

QuillanePanelStyle quillanePanelStyle(QuillanePanelKind kind, QuillaneColorScheme scheme);

// ---- Status pill: the caller's tint at these opacities, padded 9 × 5 ----
inline constexpr double quillaneStatusPillFillOpacity = 0.11;
inline constexpr double quillaneStatusPillBorderOpacity = 0.24;
inline constexpr double quillaneStatusPillHorizontalPadding = 9;
inline constexpr double quillaneStatusPillVerticalPadding = 5;

// ---- Chip button ----

enum class QuillaneChipProminence { neutral, accent, warning, destructive };

// Where a chip's text colour comes from: the window's primary or secondary label colour, or a token.
enum class QuillaneChipTextSource { primaryLabel, secondaryLabel, token };

struct QuillaneChipStyle {
    QuillaneTokenFill fill;
    QuillaneTokenFill border;
    QuillaneChipTextSource textSource = QuillaneChipTextSource::primaryLabel;
    QuillaneThemeToken textToken = QuillaneThemeToken::textPrimary; // when textSource is token
    double opacity = 1.0;                                           // of the whole chip
    double minimumHeight = 30;
    bool operator==(const QuillaneChipStyle&) const = default;
};

inline constexpr double quillaneChipHorizontalPadding = 11;
inline constexpr double quillaneChipVerticalPadding = 5;

// The colours of a chip for its prominence, scheme and state. Pressing adds 0.08 to the fill of
// every prominence but neutral; a disabled chip shows the secondary label colour for its text and
// is drawn at 0.55 as a whole.
QuillaneChipStyle quillaneChipStyle(QuillaneChipProminence prominence, QuillaneColorScheme scheme, bool pressed,
                                    bool enabled, QuillaneTextSize textSize);

// ---- Small symbol tile and the hardware-write tag ----

struct QuillaneBadgeTileStyle {
    QuillaneTokenFill fill;
    QuillaneTokenFill border;
    bool operator==(const QuillaneBadgeTileStyle&) const = default;
};

// The tile behind a system symbol: soft accent (0.34 dark, 0.52 light) with a border at 0.7.
QuillaneBadgeTileStyle quillaneSymbolTileStyle(QuillaneColorScheme scheme);

struct QuillaneHardwareWriteTagStyle {
    QuillaneTokenFill fill;
    QuillaneTokenFill border;
    QuillaneTokenFill text;
    double horizontalPadding = 7;
    double verticalPadding = 3;
    bool usesSmallerCaption = false; // caption2 instead of caption
    bool operator==(const QuillaneHardwareWriteTagStyle&) const = default;
};

// The tag beside controls that write into the monitor's own settings: warning colours; the
// compact tag has the smaller caption and padding.
QuillaneHardwareWriteTagStyle quillaneHardwareWriteTagStyle(QuillaneColorScheme scheme, bool compact);

} // namespace ulvo
