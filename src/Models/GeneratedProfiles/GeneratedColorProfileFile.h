#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Foundation/Date.h"

namespace ulvo {

// One generated profile file found on disk, with the labels the Display page shows for it.
struct GeneratedColorProfileFile {
    // The file name, which is also the record's identity.
    std::string fileName;
    std::filesystem::path url;
    // 0 when the size could not be read.
    std::int64_t byteCount = 0;
    std::optional<Date> modifiedAt;

    const std::string& id() const { return fileName; }

    // "512 B", "3 KB", "1.5 MB": bytes up to 1023, then whole kilobytes (rounded half away from
    // zero) below 1024 KB, then megabytes with one decimal. A negative count reads as 0 B.
    static std::string sizeLabel(std::int64_t byteCount);

    // "S 120% · V 30% · H -20° · G 0%" from the values in the file name; nothing when the name
    // carries none.
    std::optional<std::string> adjustmentLabel() const;

    // The size label, the adjustment label when there is one and the modification time
    // ("2026-03-01 14:05", in the time zone current when the first time was formatted), joined
    // with " · ".
    std::string detailLabel() const;

    bool operator==(const GeneratedColorProfileFile&) const = default;
};

} // namespace ulvo
