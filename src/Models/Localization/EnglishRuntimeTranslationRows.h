#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace ulvo {

// One replacement of the built-in English translation: `match` is found in the text and replaced
// by `replacement`.
struct EnglishRuntimeTranslationRow {
    std::string_view match;
    std::string_view replacement;

    bool operator==(const EnglishRuntimeTranslationRow&) const = default;
};

// Where a row's two texts lie in the text of its table.
struct EnglishRuntimeTranslationRowPlace {
    std::uint32_t matchOffset = 0;
    std::uint32_t matchSize = 0;
    std::uint32_t replacementOffset = 0;
    std::uint32_t replacementSize = 0;
};

// The rows of one table, read in order. The table keeps all its texts in one block and each row
// as offsets into it: a table of string pointers would be rewritten by the dynamic loader, page
// by page, at every start of the program, whether or not anything is translated.
class EnglishRuntimeTranslationRows {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = EnglishRuntimeTranslationRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = EnglishRuntimeTranslationRow;

        Iterator() = default;
        Iterator(const EnglishRuntimeTranslationRows* rows, std::size_t index) : rows_(rows), index_(index) {}
        EnglishRuntimeTranslationRow operator*() const { return (*rows_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            auto previous = *this;
            ++index_;
            return previous;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const EnglishRuntimeTranslationRows* rows_ = nullptr;
        std::size_t index_ = 0;
    };

    EnglishRuntimeTranslationRows(std::string_view text, std::span<const EnglishRuntimeTranslationRowPlace> places)
        : text_(text), places_(places) {}

    std::size_t size() const { return places_.size(); }
    EnglishRuntimeTranslationRow operator[](std::size_t index) const {
        const auto& place = places_[index];
        return {text_.substr(place.matchOffset, place.matchSize),
                text_.substr(place.replacementOffset, place.replacementSize)};
    }
    EnglishRuntimeTranslationRow front() const { return (*this)[0]; }
    EnglishRuntimeTranslationRow back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::string_view text_;
    std::span<const EnglishRuntimeTranslationRowPlace> places_;
};

// Regular expressions (ICU syntax) with replacement templates that name captured groups as
// "$1" to "$4", in the order in which they are applied. A captured value is copied as it is, so
// a Korean name inside a message stays Korean unless a later row translates it.
EnglishRuntimeTranslationRows englishRuntimePatternRows();

// The rows the English interface applies, in order: each desktop's own rows for its problem texts
// (Platform/Desktop.h), then englishRuntimePatternRows().
std::vector<EnglishRuntimeTranslationRow> englishRuntimePatternRowsInOrder();

// Exact Korean phrases with their English, in the order in which they are applied.
EnglishRuntimeTranslationRows englishRuntimeLiteralRows();

// A table written as rows of texts, laid out at compile time as one block of text and the places
// of its rows. Only the two table files use it.
template <std::size_t TextSize, std::size_t RowCount>
struct PackedEnglishRuntimeTranslationRows {
    std::array<char, TextSize> text{};
    std::array<EnglishRuntimeTranslationRowPlace, RowCount> places{};

    EnglishRuntimeTranslationRows rows() const { return {std::string_view(text.data(), text.size()), places}; }
};

template <std::size_t RowCount>
constexpr std::size_t englishRuntimeTranslationTextSize(
    const std::array<EnglishRuntimeTranslationRow, RowCount>& rows) {
    std::size_t size = 0;
    for (const auto& row : rows) size += row.match.size() + row.replacement.size();
    return size;
}

template <std::size_t TextSize, std::size_t RowCount>
constexpr PackedEnglishRuntimeTranslationRows<TextSize, RowCount> packedEnglishRuntimeTranslationRows(
    const std::array<EnglishRuntimeTranslationRow, RowCount>& rows) {
    PackedEnglishRuntimeTranslationRows<TextSize, RowCount> packed;
    std::size_t offset = 0;
    const auto append = [&](std::string_view piece) {
        for (const char character : piece) packed.text[offset++] = character;
    };
    for (std::size_t index = 0; index < RowCount; ++index) {
        auto& place = packed.places[index];
        place.matchOffset = static_cast<std::uint32_t>(offset);
        place.matchSize = static_cast<std::uint32_t>(rows[index].match.size());
        append(rows[index].match);
        place.replacementOffset = static_cast<std::uint32_t>(offset);
        place.replacementSize = static_cast<std::uint32_t>(rows[index].replacement.size());
        append(rows[index].replacement);
    }
    return packed;
}

} // namespace ulvo
