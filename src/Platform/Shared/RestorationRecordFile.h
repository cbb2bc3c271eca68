#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"

namespace ulvo::platform {

// The file of a record this program keeps in order to give something back when it ends (what the
// displays showed before it changed them), so that a run that ended unexpectedly is put right by
// the next one. It lives in a folder of the user's own (the caller checks the folder) and is
// replaced atomically on every write (temporary file of mode 0600, fsync, rename), so a crash
// leaves either the old or the new record. Not thread-safe: its owner serialises the calls.
class RestorationRecordFile {
public:
    // `subject` names what is recorded in the words of the problems ("colour tables", "display
    // modes"); `largestFile` bounds what is read as one.
    RestorationRecordFile(std::filesystem::path path, std::string subject, std::uint64_t largestFile);

    const std::filesystem::path& path() const { return path_; }

    // Whether the bytes read are a record: nothing when they are, else why not.
    using Check = std::function<std::optional<std::string>(std::string_view bytes)>;
    struct Loaded {
        // The bytes of a record `check` accepted; nothing when there is none, or it could not be used.
        std::optional<std::string> bytes;
        // Why a file there could not be used, and where it was put aside; in a sentence.
        std::optional<std::string> problem;
    };
    // Reads the record. Anything that is not a record of this user (bytes `check` refuses, a
    // symbolic link, a folder, another user's file, a file too large to be one) is renamed aside
    // to "<name>.damaged-<UTC stamp>" and reported, never read as a record and never followed.
    Loaded load(Date now, const Check& check) const;
    // Writes the whole record; false with the reason when it cannot.
    bool save(const std::string& bytes, std::string* problem) const;
    // Removes the record; true also when there was none.
    bool remove(std::string* problem) const;

private:
    std::filesystem::path path_;
    std::string subject_;
    std::uint64_t largestFile_;
};

} // namespace ulvo::platform
