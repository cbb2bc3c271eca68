#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ulvo {

// Defined in Models/Preferences/Preferences.h.
struct Preferences;

// The values of stored switches (the boolean fields of the preferences table), each under its
// stored key, in the table's order. A summary of saved settings holds its switches this way, so
// that which switches it lists comes from the table and no summary copies a switch by hand.
struct PreferenceSwitchValues {
    std::vector<std::pair<std::string, bool>> values;

    // The switches the table marks `summarized`: those the command line's `settings` and
    // `diagnostics` and the diagnostic report list.
    static PreferenceSwitchValues summarizedOf(const Preferences& preferences);
    // Every summarized switch, each off: what a summary holds before it is filled in.
    static PreferenceSwitchValues summarizedAllOff();
    // Every boolean field of the record.
    static PreferenceSwitchValues everySwitchOf(const Preferences& preferences);

    // The value of `member`. Throws std::out_of_range when this record does not hold it (a text
    // asked a summary for a switch the summary does not list: a fault of the program).
    bool isOn(bool Preferences::*member) const;

    // Writes each value under its key into `object` (a JSON object), leaving its other keys.
    void writeTo(nlohmann::json& object) const;
    // The summarized switches read from `object`: each key required, with a boolean value
    // (JSONDecodingError otherwise).
    static PreferenceSwitchValues summarizedFrom(const nlohmann::json& object);

    bool operator==(const PreferenceSwitchValues&) const = default;
};

} // namespace ulvo
