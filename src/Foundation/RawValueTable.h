#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace ulvo {

// One case of an enumeration and the raw value it is stored and shown as.
template <typename Enumeration, typename Raw = std::string_view>
struct RawValueRow {
    Enumeration value;
    Raw rawValue;
};

// The raw values of an enumeration stored by raw value, one row per case. An enumeration's
// `.cpp` holds one constant table and answers its `rawValue` and `fromRawValue` from it, so each
// case's raw value is written exactly once:
//
//     constexpr auto outputFilterRawValues = rawValueTable<OutputFilter>({
//         {OutputFilter::none, "none"},
//         {OutputFilter::invert, "invert"},
//     });
//     static_assert(outputFilterRawValues.listsExactly(outputFilterAllCases));
//
// The `static_assert` takes the place of the switch's missing-case warning: a case added to the
// enumeration and its list of cases but not to the table stops the build. Lookups are linear, which
// is the quickest for the handful of cases an enumeration has. JSON coding of raw text lives in
// `Models/JSONDecoding.h` (`enumerationCase`), so this header needs no JSON.
template <typename Enumeration, std::size_t Count, typename Raw = std::string_view>
struct RawValueTable {
    std::array<RawValueRow<Enumeration, Raw>, Count> rows;
    // The case whose raw value stands in for a value outside the enumeration's cases.
    Enumeration fallback;

    // The raw value of `value`. A value outside the enumeration's cases (only reachable by a
    // cast) gives the fallback case's raw value rather than nothing.
    constexpr Raw rawValue(Enumeration value) const {
        for (const auto& row : rows) {
            if (row.value == value) {
                return row.rawValue;
            }
        }
        for (const auto& row : rows) {
            if (row.value == fallback) {
                return row.rawValue;
            }
        }
        return rows.front().rawValue;
    }

    // The case whose raw value equals `raw` exactly (text compares case-sensitively); none for
    // any other raw value.
    constexpr std::optional<Enumeration> fromRawValue(Raw raw) const {
        for (const auto& row : rows) {
            if (row.rawValue == raw) {
                return row.value;
            }
        }
        return std::nullopt;
    }

    // Whether the table has one row per case of `allCases`, in that order, and no raw value twice.
    template <std::size_t CaseCount>
    constexpr bool listsExactly(const std::array<Enumeration, CaseCount>& allCases) const {
        if (CaseCount != Count || !hasDistinctRawValues()) {
            return false;
        }
        for (std::size_t index = 0; index < Count; ++index) {
            if (rows[index].value != allCases[index]) {
                return false;
            }
        }
        return true;
    }

    // Whether no raw value appears twice, so that `fromRawValue` undoes `rawValue`.
    constexpr bool hasDistinctRawValues() const {
        for (std::size_t first = 0; first < Count; ++first) {
            for (std::size_t second = first + 1; second < Count; ++second) {
                if (rows[first].rawValue == rows[second].rawValue) {
                    return false;
                }
            }
        }
        return true;
    }
};

// A table from a braced list of rows, its size counted by the compiler. A value outside the cases
// is written as `fallback`, or as the first row when no fallback is given.
template <typename Enumeration, typename Raw = std::string_view, std::size_t Count>
constexpr RawValueTable<Enumeration, Count, Raw> rawValueTable(const RawValueRow<Enumeration, Raw> (&rows)[Count],
                                                               std::optional<Enumeration> fallback = std::nullopt) {
    static_assert(Count > 0, "a raw value table needs at least one row");
    RawValueTable<Enumeration, Count, Raw> table{};
    for (std::size_t index = 0; index < Count; ++index) {
        table.rows[index] = rows[index];
    }
    table.fallback = fallback.value_or(rows[0].value);
    return table;
}

// For enumerations whose raw value is their own underlying number (VCP codes, exit statuses):
// the case of `allCases` whose number is `raw`, none for any other number.
template <typename Enumeration, std::size_t Count, typename Raw>
constexpr std::optional<Enumeration> caseWithUnderlyingValue(const std::array<Enumeration, Count>& allCases, Raw raw) {
    static_assert(std::is_same_v<Raw, std::underlying_type_t<Enumeration>>, "compare in the enumeration's own type");
    for (const auto candidate : allCases) {
        if (static_cast<Raw>(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace ulvo
