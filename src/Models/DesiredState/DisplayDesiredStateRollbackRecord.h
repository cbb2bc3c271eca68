#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Models/ColorAdjustment.h"
#include "Models/DisplayID.h"
#include "Models/UUID.h"
#include "Foundation/Date.h"

namespace ulvo {

// What one desired-state apply replaced, so that a later rollback can put it back: for every
// display the apply was about to change (keyed by identity raw value), the software values saved
// before, the values written, and what is needed to find the display and its saved entry again.
// There is at most one such record: the one of the most recent apply whose capture succeeded.
struct DisplayDesiredStateRollbackRecord {
    // New for every apply; kept when the record is cut down to fewer displays.
    UUID id;
    // When the apply ran; kept when the record is cut down. Held at the precision its stored form
    // keeps (see storableDate), so that a record read back compares equal to the one written.
    Date createdAt;
    // The value saved before the apply, or the neutral adjustment when none was saved.
    std::map<std::string, ColorAdjustment> previousAdjustmentsByDisplayIdentity;
    // The desired value the apply wrote.
    std::map<std::string, ColorAdjustment> appliedAdjustmentsByDisplayIdentity;
    // The display's name at apply time.
    std::map<std::string, std::string> displayNamesByIdentity;
    // The display number at apply time; carried along, never used to find a display (numbers
    // change on reconnection).
    std::map<std::string, DisplayID> displayIDsByIdentity;
    // The key of the display's entry in the preferences' saved adjustments. Records of earlier
    // versions lack it; the identity raw value is then the key.
    std::optional<std::map<std::string, std::string>> adjustmentStorageKeysByIdentity;

    // `date` as the record's JSON form keeps it (seconds since 2001-01-01 as a double), so that a
    // record made with it reads back equal.
    static Date storableDate(Date date);

    bool operator==(const DisplayDesiredStateRollbackRecord&) const = default;
};

// One object: "id" as the upper-case UUID text, "createdAt" as seconds since
// 2001-01-01T00:00:00Z (a number, fractions kept), the maps as objects keyed by identity raw
// value, adjustments in their own JSON form. Every key but "adjustmentStorageKeysByIdentity" is
// required when reading (that one is left out when absent and may be missing or null); other keys
// are ignored; a value of the wrong type fails the whole record (JSONDecodingError).
void to_json(nlohmann::json& json, const DisplayDesiredStateRollbackRecord& record);
void from_json(const nlohmann::json& json, DisplayDesiredStateRollbackRecord& record);

} // namespace ulvo
