// The record of the colour tables each output showed before this program changed them, read at
// every start from the user's runtime folder: after a crash, whatever is in that file decides
// what the displays are given back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "Platform/Linux/ColorTableRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ulvo::fuzz::require;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto record = ulvo::platform::decodeColorTableRecord(bytes, &problem);
    if (!record) {
        require(!problem.empty(), "a record that is refused says why");
        return 0;
    }
    for (const auto& [name, tables] : record->outputs) {
        // What is given back is three ramps of one length, as a CRTC takes them.
        require(tables.before.red.size() == tables.before.green.size() &&
                    tables.before.green.size() == tables.before.blue.size(),
                "the tables to give back are three ramps of one length");
        require(tables.loaded.size() <= 2, "at most two loaded tables are kept");
        // Each entry is four hexadecimal digits of the bytes read.
        require(12 * tables.before.red.size() <= bytes.size(), "no ramp entry is made of bytes that did not arrive");
    }
    const auto written = ulvo::platform::encodeColorTableRecord(*record);
    std::string again;
    const auto reread = ulvo::platform::decodeColorTableRecord(written, &again);
    require(reread.has_value() && *reread == *record, "an accepted record, written again, reads the same");
    return 0;
}
