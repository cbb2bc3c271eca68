#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ulvo::platform {

// Raw bytes stored in the settings suite. Kept apart from text so that a data
// value and a string with the same bytes are different values, as callers
// that look for "a data value under this key" rely on.
struct SettingsData {
    std::string bytes;

    bool operator==(const SettingsData&) const = default;
};

// One value in the settings suite: data, text, an integer, a floating-point
// number, a Boolean, or an array or dictionary of further values. Integers and
// floating-point numbers are different kinds: 5 and 5.0 do not compare equal
// and each reads back as the kind it was stored as.
struct SettingsValue {
    using Array = std::vector<SettingsValue>;
    using Dictionary = std::map<std::string, SettingsValue>;
    using Storage = std::variant<SettingsData, std::string, std::int64_t, double, bool, Array, Dictionary>;

    Storage storage;

    SettingsValue(SettingsData data) : storage(std::move(data)) {}
    SettingsValue(std::string text) : storage(std::move(text)) {}
    SettingsValue(std::string_view text) : storage(std::string(text)) {}
    // Without this a string literal would become a Boolean.
    SettingsValue(const char* text) : storage(std::string(text)) {}
    // Integers that fit a signed 64-bit integer; wider unsigned types must be
    // converted by the caller, who knows what an out-of-range value means.
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool> && (std::signed_integral<Integer> || sizeof(Integer) < sizeof(std::int64_t)))
        SettingsValue(Integer integer)
        : storage(static_cast<std::int64_t>(integer)) {}
    SettingsValue(double number) : storage(number) {}
    template <std::same_as<bool> Boolean>
    SettingsValue(Boolean flag) : storage(static_cast<bool>(flag)) {}
    SettingsValue(Array array) : storage(std::move(array)) {}
    SettingsValue(Dictionary dictionary) : storage(std::move(dictionary)) {}

    static SettingsValue data(std::string_view bytes) { return SettingsData{std::string(bytes)}; }

    // The payload when the value is of kind `T`, else null.
    template <typename T>
    const T* getIf() const {
        return std::get_if<T>(&storage);
    }

    bool operator==(const SettingsValue&) const = default;
};

} // namespace ulvo::platform
