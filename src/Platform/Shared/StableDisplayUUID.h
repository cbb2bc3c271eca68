#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ulvo::platform {

// 64-bit FNV-1a of `bytes`, continuing from `seed`.
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t seed = 0xCBF29CE484222325ULL);
// 32-bit FNV-1a of `bytes`.
std::uint32_t fnv1a32(std::string_view bytes);

// The UUID of a display, in upper-case 8-4-4-4-12 form, that stays the same
// for the same monitor on every start:
// - derived from the monitor's EDID base block when it has one (a wrong
//   checksum does not matter);
// - when the base block carries neither a real serial number (see
//   isPlaceholderEdidSerialNumber) nor a serial text, the serial number
//   derived from an extension block's serial text is mixed in, or, without
//   one, the connector name, so that two monitors of the same model on
//   different connectors get different UUIDs;
// - from the connector name alone when there is no EDID.
// UUIDs of monitors whose base block tells them apart are the same as in
// earlier versions: settings are keyed on them.
// The 128 bits are two FNV-1a hashes of that text, marked as a version 8
// (implementation-defined) UUID of the RFC 9562 variant.
std::string stableDisplayUUID(std::span<const std::uint8_t> edid, std::string_view connectorName);

} // namespace ulvo::platform
