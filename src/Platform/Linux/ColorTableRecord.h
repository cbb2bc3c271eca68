#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Date.h"
#include "Platform/Shared/RestorationRecordFile.h"

namespace ulvo::platform {

// The three 16-bit ramps a CRTC holds, exactly as the display hardware is given them.
struct HardwareGammaRamp {
    std::vector<std::uint16_t> red;
    std::vector<std::uint16_t> green;
    std::vector<std::uint16_t> blue;
    bool operator==(const HardwareGammaRamp&) const = default;
};

// What one output showed before this program changed it, and what this program loaded since.
struct OutputColorTables {
    // Shown before the first load (or before the first load after another program changed it).
    HardwareGammaRamp before;
    // The last tables this program loaded, oldest first, at most two: the record is written
    // before each load, so after a crash the output shows either the newest or, when the process
    // died between writing the record and loading, the one before it.
    std::vector<HardwareGammaRamp> loaded;
    // The CRTC the output was shown on at the last load; outputs on one CRTC share its tables.
    std::uint32_t crtc = 0;
    // The monitor `before` was shown on (OutputGammaAccess::Shown::monitor); empty when it said
    // nothing or the record is older than this field, and then any monitor counts as that one.
    std::string monitor;
    bool operator==(const OutputColorTables&) const = default;
};

// Every output this program changed on one X display, by output name.
struct ColorTableRecord {
    std::map<std::string, OutputColorTables> outputs;
    bool operator==(const ColorTableRecord&) const = default;
};

// The record as bytes: JSON, each ramp as hexadecimal text of four digits per entry.
std::string encodeColorTableRecord(const ColorTableRecord& record);
// Strict: anything but a whole, well-formed record of this version gives nothing and a reason.
std::optional<ColorTableRecord> decodeColorTableRecord(std::string_view bytes, std::string* problem);

// The record's file, a RestorationRecordFile of this record. Not thread-safe: its owner
// serialises the calls.
class ColorTableRecordFile {
public:
    explicit ColorTableRecordFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    struct Loaded {
        // Nothing when there is no record, or it could not be used.
        std::optional<ColorTableRecord> record;
        // Why a file there could not be used, and where it was put aside; in a sentence.
        std::optional<std::string> problem;
    };
    // Reads the record. Anything that is not a record of this user (damaged bytes, a symbolic
    // link, a folder, another user's file, a file too large to be one) is renamed aside to
    // "<name>.damaged-<UTC stamp>" and reported, never read as a record and never followed.
    Loaded load(Date now) const;
    // Writes the whole record; false with the reason when it cannot.
    bool save(const ColorTableRecord& record, std::string* problem) const;
    // Removes the record; true also when there was none.
    bool remove(std::string* problem) const;

private:
    RestorationRecordFile file() const;
    std::filesystem::path path_;
};

} // namespace ulvo::platform
