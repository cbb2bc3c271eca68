// The stored cache of what each monitor answered over DDC/CI: read from the user's settings at
// every start, whoever wrote it last (another version of the program, a hand edit, damage).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "Services/DDC/CapabilityCache/DDCCapabilityCacheDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ulvo::fuzz::require;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = ulvo::decodeDDCCapabilityCacheDocument(bytes);
    const auto* cache = std::get_if<ulvo::DDCCapabilityCache>(&decoded);
    if (!cache) return 0;
    // What was read can be stored again, and what is stored reads back as itself. The texts are
    // compared: the first reading may round what the writer then writes exactly.
    const auto written = ulvo::encodeDDCCapabilityCacheDocument(*cache);
    require(written.has_value(), "a cache that was read can be stored");
    const auto reread = ulvo::decodeDDCCapabilityCacheDocument(*written);
    const auto* again = std::get_if<ulvo::DDCCapabilityCache>(&reread);
    require(again != nullptr, "a stored cache reads back");
    require(ulvo::encodeDDCCapabilityCacheDocument(*again) == written, "a stored cache reads back as itself");
    return 0;
}
