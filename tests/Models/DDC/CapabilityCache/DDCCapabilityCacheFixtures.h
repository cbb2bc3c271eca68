#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "Models/DDC/CapabilityCache/DDCCapabilityCache.h"
#include "Models/DDC/DDCSnapshot.h"
#include "Models/DisplayFixtures.h"
#include "Foundation/DateCoding.h"

namespace ulvo {

// Failures show the records as their JSON rather than as raw bytes.
inline void PrintTo(const DDCCapabilityControlRecord& record, std::ostream* os) {
    *os << nlohmann::json(record).dump();
}
inline void PrintTo(const DDCCapabilityEntry& entry, std::ostream* os) {
    *os << nlohmann::json(entry).dump();
}
inline void PrintTo(const DDCCapabilityCache& cache, std::ostream* os) {
    *os << nlohmann::json(cache).dump();
}

} // namespace ulvo

namespace ulvo::test {

inline Date isoDate(std::string_view text) {
    return parseISO8601(text).value();
}

// The external monitor most cases probe: no serial number, 2560 by 1440 points.
inline DisplaySnapshot studioPanel() {
    return externalDisplay(3, "Studio Panel", 0, {1512, 0, 2560, 1440});
}

// A probe result built code by code.
class ProbeResult {
public:
    ProbeResult& answered(DDCVCPCode code, std::uint16_t current, std::uint16_t maximum) {
        snapshot_.values[code] = DDCControlValue{code, current, maximum};
        return *this;
    }
    ProbeResult& refused(DDCVCPCode code, std::string message) {
        snapshot_.unsupported[code] = std::move(message);
        return *this;
    }
    ProbeResult& failed(std::string error) {
        snapshot_.lastError = std::move(error);
        return *this;
    }
    ProbeResult& buses(std::uint32_t count) {
        snapshot_.busCount = count;
        return *this;
    }
    operator DDCSnapshot() const { return snapshot_; }

private:
    DDCSnapshot snapshot_{3, 1, {}, {}, std::nullopt};
};

} // namespace ulvo::test
