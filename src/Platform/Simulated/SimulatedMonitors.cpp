/*
 * Converts monitor entries between their structs and the world's JSON, and supplies two ready-made
 * monitors in that same form. nlohmann finds the to_json and from_json overloads by argument type,
 * so an entry's features and faults convert through their own pairs. Decoding checks the type and
 * range of what it reads and throws std::invalid_argument naming the member at fault.
 * makeSimulatedEDID fills a 128-byte EDID block by offset from a description, and its checksum has
 * to come last because it covers all the bytes before it.
 */
#include "Platform/Simulated/SimulatedMonitors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ulvo::platform::sim {

namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";

// Writes two digits per byte, high half first, so 0x0A becomes "0A" and bytesFromHex can read the
// text back in pairs.
std::string hexText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (auto byte : bytes) {
        text.push_back(hexDigits[byte >> 4]);
        text.push_back(hexDigits[byte & 0x0F]);
    }
    return text;
}

// Returns -1 for anything but a hex digit, which leaves the error to the caller, who knows the
// key.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// [[noreturn]] lets integerValue end in a call to this without returning a value.
[[noreturn]] void fail(const std::string& key, const std::string& problem) {
    throw std::invalid_argument("monitor entry: \"" + key + "\" " + problem);
}

// The reference leads into `json`, so it must not outlive that value.
const nlohmann::json& requiredEntryMember(const nlohmann::json& json, const std::string& key) {
    if (!json.is_object()) fail(key, "is in something that is not an object");
    auto found = json.find(key);
    if (found == json.end()) fail(key, "is missing");
    return *found;
}

std::vector<std::uint8_t> bytesFromHex(const nlohmann::json& value, const std::string& key) {
    if (!value.is_string()) fail(key, "must be a string of hex digits");
    // get_ref avoids a copy but throws the library's own error on another type, hence the string
    // check before it.
    const auto& text = value.get_ref<const std::string&>();
    // An even length also keeps text[i + 1] below inside the text.
    if (text.size() % 2 != 0) fail(key, "must have an even number of hex digits");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexValue(text[i]);
        int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) fail(key, "must contain only hex digits");
        // For "6e", high is 6 and low is 14, giving 110.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// nlohmann's own conversions wrap out-of-range numbers silently; a world file
// edited by hand must not turn 65536 into 0.
template <typename Integer>
Integer integerValue(const nlohmann::json& value, const std::string& key) {
    // Must come before the signed case: is_number_integer() is true for unsigned values too, and
    // reading one above the int64 maximum as signed would wrap. For a 16-bit field, 65536 exceeds
    // 65535 and is refused here.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) fail(key, "is out of range");
        return static_cast<Integer>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Integer>) {
            // Checked before the cast below, which would turn -1 into a huge number and report it
            // as out of range instead.
            if (number < 0) fail(key, "must not be negative");
            if (static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max()))
                fail(key, "is out of range");
        } else {
            if (number < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) ||
                number > static_cast<std::int64_t>(std::numeric_limits<Integer>::max()))
                fail(key, "is out of range");
        }
        return static_cast<Integer>(number);
    }
    // Floating-point numbers end up here as well, even 50.0, as do booleans and strings.
    fail(key, "must be an integer");
}

template <typename Integer>
void readOptional(const nlohmann::json& json, const std::string& key, Integer& field) {
    // A missing member leaves `field` as it was, so the caller sets the default first. A member
    // that is present but null is not missing and fails in integerValue.
    if (auto found = json.find(key); found != json.end()) field = integerValue<Integer>(*found, key);
}

std::uint8_t vcpCodeFromKey(const std::string& key) {
    // With one to three digits guaranteed, std::stoi can neither throw nor overflow; 256 to 999
    // are then refused below. Leading zeros pass, so "016" and "16" both mean code 16.
    if (key.empty() || key.size() > 3 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        fail("vcp", "has the key \"" + key + "\", which is not a VCP code in decimal");
    int code = std::stoi(key);
    if (code > 255) fail("vcp", "has the key \"" + key + "\", which is not a VCP code");
    return static_cast<std::uint8_t>(code);
}

} // namespace

void to_json(nlohmann::json& json, const SimulatedVCPFeature& feature) {
    json = nlohmann::json{{"current", feature.current}, {"maximum", feature.maximum}};
}

void from_json(const nlohmann::json& json, SimulatedVCPFeature& feature) {
    // Both members are required; a feature with just one of them is refused.
    feature.current = integerValue<std::uint16_t>(requiredEntryMember(json, "current"), "current");
    feature.maximum = integerValue<std::uint16_t>(requiredEntryMember(json, "maximum"), "maximum");
}

void to_json(nlohmann::json& json, const SimulatedMonitorFaults& faults) {
    // All the faults are written, even at zero, although reading accepts an object that leaves
    // some out.
    json = nlohmann::json{{"replyDelayMs", faults.replyDelayMs},
                          {"hangMs", faults.hangMs},
                          {"noReply", faults.noReply},
                          {"corruptChecksumCount", faults.corruptChecksumCount},
                          {"writeFailureCode", faults.writeFailureCode},
                          {"readBackOffset", faults.readBackOffset}};
}

void from_json(const nlohmann::json& json, SimulatedMonitorFaults& faults) {
    if (!json.is_object()) fail("faults", "must be an object");
    // Resets first, so that a member left out means no such fault and not whatever `faults` held
    // before.
    faults = {};
    readOptional(json, "replyDelayMs", faults.replyDelayMs);
    readOptional(json, "hangMs", faults.hangMs);
    if (auto found = json.find("noReply"); found != json.end()) {
        // Without this check, get<bool>() would throw the library's own error, which does not name
        // the key in this file's wording.
        if (!found->is_boolean()) fail("noReply", "must be true or false");
        faults.noReply = found->get<bool>();
    }
    readOptional(json, "corruptChecksumCount", faults.corruptChecksumCount);
    readOptional(json, "writeFailureCode", faults.writeFailureCode);
    readOptional(json, "readBackOffset", faults.readBackOffset);
}

void to_json(nlohmann::json& json, const SimulatedMonitorEntry& entry) {
    nlohmann::json vcp = nlohmann::json::object();
    // JSON object keys are strings, so code 0x10 is stored under "16", the decimal form
    // vcpCodeFromKey expects.
    for (const auto& [code, feature] : entry.state.vcp) vcp[std::to_string(code)] = feature;
    // Two members are named differently in JSON: `hardwareIdentity` is "registryID" and
    // `connectorBusCount` is "framebufferBusCount". from_json must use the same names.
    json = nlohmann::json{{"displayUUID", entry.displayUUID},
                          {"registryID", entry.hardwareIdentity},
                          {"edid", hexText(entry.edid)},
                          {"framebufferBusCount", entry.connectorBusCount},
                          {"vcp", std::move(vcp)},
                          {"unsupportedCodes", entry.state.unsupportedCodes},
                          {"faults", entry.state.faults}};
    // Saving the waiting reply lets a request and the read that collects it happen on either side
    // of a trip through JSON. An absent member means that no reply waits.
    if (!entry.state.pendingReply.empty()) json["pendingReply"] = hexText(entry.state.pendingReply);
}

void from_json(const nlohmann::json& json, SimulatedMonitorEntry& entry) {
    // Everything is decoded into a local and moved out at the end, so a throw halfway leaves the
    // caller's entry untouched.
    SimulatedMonitorEntry decoded;
    const auto& uuid = requiredEntryMember(json, "displayUUID");
    if (!uuid.is_string()) fail("displayUUID", "must be a string");
    decoded.displayUUID = uuid.get<std::string>();
    decoded.hardwareIdentity = integerValue<std::uint64_t>(requiredEntryMember(json, "registryID"), "registryID");
    decoded.edid = bytesFromHex(requiredEntryMember(json, "edid"), "edid");
    decoded.connectorBusCount =
        integerValue<std::uint32_t>(requiredEntryMember(json, "framebufferBusCount"), "framebufferBusCount");

    const auto& vcp = requiredEntryMember(json, "vcp");
    if (!vcp.is_object()) fail("vcp", "must be an object");
    for (const auto& [key, value] : vcp.items())
        decoded.state.vcp[vcpCodeFromKey(key)] = value.get<SimulatedVCPFeature>();

    // From here on members are optional: an entry without them refuses no extra codes, has no
    // faults and holds no reply.
    if (auto found = json.find("unsupportedCodes"); found != json.end()) {
        if (!found->is_array()) fail("unsupportedCodes", "must be an array");
        for (const auto& code : *found)
            decoded.state.unsupportedCodes.push_back(integerValue<std::uint8_t>(code, "unsupportedCodes"));
    }
    if (auto found = json.find("faults"); found != json.end())
        decoded.state.faults = found->get<SimulatedMonitorFaults>();
    if (auto found = json.find("pendingReply"); found != json.end())
        decoded.state.pendingReply = bytesFromHex(*found, "pendingReply");
    entry = std::move(decoded);
}

// Builds the block field by field. Most timing values are masked to the width of their field, so
// one that is too large loses its high bits without an error; active and blanking sizes, for
// example, hold 12 bits, up to 4095.
std::vector<std::uint8_t> makeSimulatedEDID(const SimulatedEDIDDescription& d) {
    // Starts zeroed, and the code below relies on that: bytes it does not set, such as the
    // established timings at 35 to 37, must read as 0.
    std::vector<std::uint8_t> edid(128, 0);
    const std::uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(std::begin(header), std::end(header), edid.begin());

    // Identity: manufacturer big-endian, product code and serial little-endian.
    edid[8] = static_cast<std::uint8_t>(d.vendorNumber >> 8);
    edid[9] = static_cast<std::uint8_t>(d.vendorNumber & 0xFF);
    // The opposite byte order to the manufacturer: model 41200 is 0xA0F0 and is stored as F0 A0,
    // while vendor 4268, 0x10AC, is stored as 10 AC.
    edid[10] = static_cast<std::uint8_t>(d.modelNumber & 0xFF);
    edid[11] = static_cast<std::uint8_t>(d.modelNumber >> 8);
    for (int i = 0; i < 4; ++i) edid[12 + i] = static_cast<std::uint8_t>((d.serialNumber >> (8 * i)) & 0xFF);
    edid[16] = 12; // week of manufacture
    // The year is stored as its distance from 1990, here 34.
    edid[17] = 2024 - 1990;
    edid[18] = 1; // version 1.3
    edid[19] = 3;

    edid[20] = 0x80; // digital input
    // Whole centimetres, rounded to the nearest: 597 mm becomes 602 / 10 = 60. The cap keeps a
    // size above 255 cm from wrapping in its single byte.
    edid[21] = static_cast<std::uint8_t>(std::min<int>(255, (d.widthMillimetres + 5) / 10));
    edid[22] = static_cast<std::uint8_t>(std::min<int>(255, (d.heightMillimetres + 5) / 10));
    // Stored as gamma times 100, minus 100: 220 - 100 = 120.
    edid[23] = 120;  // gamma 2.2
    edid[24] = 0x0E; // RGB colour, sRGB default colour space, preferred timing first

    // sRGB primaries and D65 white as 10-bit fractions.
    const double chromaticity[8] = {0.640, 0.330, 0.300, 0.600, 0.150, 0.060, 0.3127, 0.3290};
    int tenBit[8];
    // Red x, 0.640, becomes 655. Its low two bits, 3, go into byte 25 and its upper eight, 163,
    // into byte 27.
    for (int i = 0; i < 8; ++i) tenBit[i] = static_cast<int>(std::lround(chromaticity[i] * 1024));
    // Red and green share this byte and blue and white the next, two bits per coordinate: 655,
    // 338, 307 and 614 leave 3, 2, 3 and 2, packed as 0xEE.
    edid[25] = static_cast<std::uint8_t>(((tenBit[0] & 3) << 6) | ((tenBit[1] & 3) << 4) | ((tenBit[2] & 3) << 2) |
                                         (tenBit[3] & 3));
    edid[26] = static_cast<std::uint8_t>(((tenBit[4] & 3) << 6) | ((tenBit[5] & 3) << 4) | ((tenBit[6] & 3) << 2) |
                                         (tenBit[7] & 3));
    for (int i = 0; i < 8; ++i) edid[27 + i] = static_cast<std::uint8_t>(tenBit[i] >> 2);

    // No established timings; every standard timing slot unused.
    for (int i = 38; i < 54; ++i) edid[i] = 0x01;

    // Preferred detailed timing.
    std::uint8_t* t = &edid[54];
    // Counted in steps of 10 kHz: 533250 kHz becomes 53325, or 0xD04D, stored as 4D D0. Clocks
    // above 655.35 MHz are held at the largest value.
    auto clock = static_cast<std::uint16_t>(std::min<std::uint32_t>(0xFFFF, d.pixelClockKHz / 10));
    t[0] = static_cast<std::uint8_t>(clock & 0xFF);
    t[1] = static_cast<std::uint8_t>(clock >> 8);
    t[2] = static_cast<std::uint8_t>(d.horizontalActive & 0xFF);
    t[3] = static_cast<std::uint8_t>(d.horizontalBlanking & 0xFF);
    // Carries the top four bits of both widths. An active width of 3840 is 0xF00 and a blanking of
    // 160 is 0x0A0, so the three bytes are 00 A0 F0.
    t[4] = static_cast<std::uint8_t>(((d.horizontalActive >> 8) & 0x0F) << 4 | ((d.horizontalBlanking >> 8) & 0x0F));
    t[5] = static_cast<std::uint8_t>(d.verticalActive & 0xFF);
    t[6] = static_cast<std::uint8_t>(d.verticalBlanking & 0xFF);
    t[7] = static_cast<std::uint8_t>(((d.verticalActive >> 8) & 0x0F) << 4 | ((d.verticalBlanking >> 8) & 0x0F));
    t[8] = static_cast<std::uint8_t>(d.horizontalFrontPorch & 0xFF);
    t[9] = static_cast<std::uint8_t>(d.horizontalSyncWidth & 0xFF);
    // Porches and sync widths are split too: the horizontal pair keeps eight low bits and the
    // vertical pair four, and t[11] collects two high bits of each. A vertical porch of 3 and sync
    // of 5 give t[10] = 0x35.
    t[10] = static_cast<std::uint8_t>((d.verticalFrontPorch & 0x0F) << 4 | (d.verticalSyncWidth & 0x0F));
    t[11] =
        static_cast<std::uint8_t>(((d.horizontalFrontPorch >> 8) & 3) << 6 | ((d.horizontalSyncWidth >> 8) & 3) << 4 |
                                  ((d.verticalFrontPorch >> 4) & 3) << 2 | ((d.verticalSyncWidth >> 4) & 3));
    // The size again, this time in exact millimetres: 597 is 0x255 and 336 is 0x150, so the low
    // bytes are 55 and 50 and the shared high byte is 0x21.
    t[12] = static_cast<std::uint8_t>(d.widthMillimetres & 0xFF);
    t[13] = static_cast<std::uint8_t>(d.heightMillimetres & 0xFF);
    t[14] = static_cast<std::uint8_t>(((d.widthMillimetres >> 8) & 0x0F) << 4 | ((d.heightMillimetres >> 8) & 0x0F));
    t[17] = 0x1E; // digital separate sync, both polarities positive

    // Fills an 18-byte descriptor. Its first three bytes and the one after the tag stay 0 from the
    // initial fill, and the zeros at the front tell it apart from a timing.
    auto textDescriptor = [&edid](int offset, std::uint8_t tag, const std::string& text) {
        edid[offset + 3] = tag;
        std::string cut = text.substr(0, 13);
        // Text shorter than 13 characters ends in a newline and is padded with spaces: "Ulvo Ref
        // 27" takes 11 places, then one newline and one space. Text of 13 or more fills the field
        // with no newline.
        for (std::size_t i = 0; i < 13; ++i) {
            std::uint8_t byte = 0x20;
            if (i < cut.size()) {
                auto c = static_cast<unsigned char>(cut[i]);
                // Works byte by byte, so a character that takes two bytes in UTF-8 becomes two
                // question marks.
                byte = (c >= 0x20 && c < 0x7F) ? c : '?';
            } else if (i == cut.size()) {
                byte = 0x0A;
            }
            edid[offset + 5 + i] = byte;
        }
    };
    textDescriptor(72, 0xFC, d.monitorName);

    // Range limits, with the default timing formula: the line rate and pixel
    // clock of the preferred timing scaled up to the highest refresh rate.
    const double horizontalTotal = d.horizontalActive + d.horizontalBlanking;
    const double verticalTotal = d.verticalActive + d.verticalBlanking;
    // The guard avoids dividing by zero when the description has no timing. For the office
    // monitor, 148500000 / (2200 * 1125) is 60 Hz.
    const double preferredRefreshHz =
        horizontalTotal * verticalTotal > 0 ? d.pixelClockKHz * 1000.0 / (horizontalTotal * verticalTotal) : 0;
    // At least 1, so a maximum refresh rate below the preferred one does not push the limits under
    // the preferred timing itself. For the office monitor it is 75 / 60 = 1.25.
    const double scale = preferredRefreshHz > 0 ? std::max(1.0, d.maximumRefreshHz / preferredRefreshHz) : 1.0;
    const double topLineRateKHz = horizontalTotal > 0 ? d.pixelClockKHz / horizontalTotal * scale : 0;
    const double topPixelClockMHz = d.pixelClockKHz / 1000.0 * scale;
    edid[90 + 3] = 0xFD;
    edid[90 + 5] = d.minimumRefreshHz;
    edid[90 + 6] = d.maximumRefreshHz;
    edid[90 + 7] = 30;
    // Rounded up so that the limit still covers the timing: 67.5 kHz * 1.25 = 84.375 becomes 85.
    // The reference monitor comes to 267 and is held at 255.
    edid[90 + 8] = static_cast<std::uint8_t>(std::min(255.0, std::ceil(topLineRateKHz)));
    // In steps of 10 MHz, again rounded up: 148.5 * 1.25 = 185.625 MHz becomes 19.
    edid[90 + 9] = static_cast<std::uint8_t>(std::min(255.0, std::ceil(topPixelClockMHz / 10)));
    edid[90 + 11] = 0x0A;
    for (int i = 12; i < 18; ++i) edid[90 + i] = 0x20;

    // A serial number of 0 counts as none, so that monitor's block carries no serial text.
    if (d.serialNumber != 0)
        textDescriptor(108, 0xFF, std::to_string(d.serialNumber));
    else
        edid[108 + 3] = 0x10; // unused descriptor

    edid[126] = 0; // no extension blocks
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i) sum += edid[i];
    // Makes all 128 bytes add up to a multiple of 256: a remainder of 6 gives 250. The outer
    // remainder turns 256 into 0 when the sum already fits.
    edid[127] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
    return edid;
}

nlohmann::json makeDefaultMonitors() {
    // The 27-inch reference monitor: every control of a capability probe,
    // reached through its display's connector.
    SimulatedMonitorEntry reference;
    reference.displayUUID = "5E2A7C10-4B8F-4D21-9C33-6A0F1B2C0202";
    reference.hardwareIdentity = 4294968001ULL;
    reference.connectorBusCount = 1;
    reference.edid = makeSimulatedEDID({
        .vendorNumber = 4268,
        .modelNumber = 41200,
        .serialNumber = 808464432,
        .monitorName = "Ulvo Ref 27",
        .widthMillimetres = 597,
        .heightMillimetres = 336,
        .horizontalActive = 3840,
        .horizontalBlanking = 160,
        .horizontalFrontPorch = 48,
        .horizontalSyncWidth = 32,
        .verticalActive = 2160,
        .verticalBlanking = 62,
        .verticalFrontPorch = 3,
        .verticalSyncWidth = 5,
        .pixelClockKHz = 533250,
        .minimumRefreshHz = 24,
        .maximumRefreshHz = 120,
    });
    // Each pair is the current value, then the maximum, in the order SimulatedVCPFeature declares
    // them.
    reference.state.vcp = {
        {0x10, {50, 100}}, {0x12, {50, 100}},    {0x16, {50, 100}}, {0x18, {50, 100}},
        {0x1A, {50, 100}}, {0x60, {0x0F, 0x12}}, {0x62, {30, 100}}, {0x8D, {2, 2}},
    };

    // The 24-inch office monitor: brightness and contrast only, with a serial
    // number of 0, reached as a service matched by its EDID.
    SimulatedMonitorEntry office;
    office.displayUUID = "C7D3E5F1-2A4B-4C6D-8E0F-1A2B3C4D0303";
    office.hardwareIdentity = 4294968002ULL;
    office.connectorBusCount = 0;
    office.edid = makeSimulatedEDID({
        .vendorNumber = 7789,
        .modelNumber = 23305,
        .serialNumber = 0,
        .monitorName = "Ulvo Ofc 24",
        .widthMillimetres = 527,
        .heightMillimetres = 296,
        .horizontalActive = 1920,
        .horizontalBlanking = 280,
        .horizontalFrontPorch = 88,
        .horizontalSyncWidth = 44,
        .verticalActive = 1080,
        .verticalBlanking = 45,
        .verticalFrontPorch = 4,
        .verticalSyncWidth = 5,
        .pixelClockKHz = 148500,
        .minimumRefreshHz = 48,
        .maximumRefreshHz = 75,
    });
    // SimulatedMonitor supports just the codes listed in this map, so a request for 0x62 here is
    // answered with the unsupported result.
    office.state.vcp = {{0x10, {70, 100}}, {0x12, {75, 100}}};

    // Each entry goes through to_json on its way into the array, so the result has the form
    // from_json reads.
    return nlohmann::json::array({reference, office});
}

} // namespace ulvo::platform::sim
