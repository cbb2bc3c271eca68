/*
 * Builds the readable name of a saved display identity. The text is first split at hyphens and
 * searched for a vendor and a model; only when either is missing does the label fall back to the
 * text itself, shortened by user-visible characters. The pieces are views into the caller's text,
 * so they are copied into the returned string.
 */
#include "Models/SettingsImport/SettingsImportDisplayAdjustment.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ulvo {
namespace {

// Splits at "-" and drops empty pieces: "a--b" gives "a" at start 0, nothing at start 2 and "b" at
// start 3, then start 5 passes the size 4 and ends the loop.
std::vector<std::string_view> nonEmptyPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A search without a match returns `npos`, which `min` turns into the end of the text, so
        // the last piece is taken too.
        const std::size_t end = std::min(text.find('-', start), text.size());
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

std::optional<std::string_view> pieceAfter(const std::vector<std::string_view>& pieces, std::string_view marker) {
    // Stopping one short of the end means a marker in last place has no value. The first match
    // wins.
    for (std::size_t index = 0; index + 1 < pieces.size(); ++index) {
        if (pieces[index] == marker) {
            return pieces[index + 1];
        }
    }
    return std::nullopt;
}

// The UTF-16 offsets of the first `limit` + 1 character boundaries after the start, so that the
// caller learns both whether the text is longer than `limit` characters and where its first
// characters end.
std::vector<int32_t> characterBoundaries(const icu::UnicodeString& text, std::size_t limit) {
    std::vector<int32_t> boundaries;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        // Without the break rules every code point counts as one character.
        for (int32_t offset = 0; offset < text.length() && boundaries.size() <= limit;) {
            offset = text.moveIndex32(offset, 1);
            boundaries.push_back(offset);
        }
        return boundaries;
    }
    characters->setText(text);
    characters->first();
    // Stops after `limit` + 1 boundaries, so a very long text is not walked to its end.
    for (int32_t boundary = characters->next(); boundary != icu::BreakIterator::DONE && boundaries.size() <= limit;
         boundary = characters->next()) {
        boundaries.push_back(boundary);
    }
    return boundaries;
}

} // namespace

std::string SettingsImportDisplayAdjustment::displayLabel(std::string_view identityRawValue) {
    const auto pieces = nonEmptyPieces(identityRawValue);
    const auto model = pieceAfter(pieces, "model");
    const auto vendor = pieceAfter(pieces, "vendor");
    if (model && vendor) {
        return "저장된 디스플레이 " + std::string(*vendor) + "/" + std::string(*model);
    }
    constexpr std::size_t longestShownWhole = 36;
    constexpr std::size_t shownWhenShortened = 33;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(identityRawValue.data(), static_cast<int32_t>(identityRawValue.size())));
    const auto boundaries = characterBoundaries(text, longestShownWhole);
    // Up to 37 boundaries come back: 36 or fewer mean the whole text fits, 37 mean it is too long.
    if (boundaries.size() <= longestShownWhole) {
        return std::string(identityRawValue);
    }
    std::string shortened;
    // Entry 32 is the end of the 33rd character, so the cut never splits a character. A text of 37
    // characters becomes 33 plus the ellipsis.
    text.tempSubString(0, boundaries[shownWhenShortened - 1]).toUTF8String(shortened);
    return shortened + "…";
}

} // namespace ulvo
