// What KDE's compositor says of its output devices: the EDID it sends as base64 text, and the
// devices, modes, places and order the display list and every configuration are made from.
// A compositor is outside input: whatever it says, the display list and the plans must hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "Platform/Linux/Kde/KdeLayout.h"

namespace {

using ulvo::fuzz::FuzzInput;
using ulvo::fuzz::require;
namespace platform = ulvo::platform;

// Standard base64 with padding, the inverse that checkKdeEdidText needs to test the decoder. Each
// group of three bytes becomes four characters, and a short last group is filled with '='. The
// single byte 0x4D gives the group 0x4D0000, whose top two six-bit values are 19 and 16, so the
// text is "TQ==". No bytes give an empty text.
std::string kdeBase64Text(const std::vector<std::uint8_t>& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                    (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                    (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        // The shift binds tighter than the mask, so this takes the six bits from bit 18 up.
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += i + 1 < bytes.size() ? alphabet[group >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

// A device as the connection records it: its current mode, when it has one, is one of its modes.
platform::KdeOutputDevice kdeFuzzDevice(FuzzInput& input) {
    platform::KdeOutputDevice device;
    device.name = input.text(24);
    device.make = input.text(24);
    device.model = input.text(24);
    device.serialNumber = input.text(24);
    device.eisaId = input.text(8);
    device.uuid = input.text(40);
    // The EDID goes through the decoder, so a device holds only bytes that decoding can yield.
    device.edid = platform::kdeEdidFromBase64(input.text());
    const std::size_t modes = input.upTo(6);
    for (std::size_t i = 0; i < modes; ++i) {
        platform::KdeOutputMode mode;
        // Sizes and rates may be zero, negative or huge, since nothing here narrows them to what a
        // real mode has.
        mode.width = input.integer<std::int32_t>();
        mode.height = input.integer<std::int32_t>();
        mode.refreshMillihertz = input.integer<std::int32_t>();
        mode.preferred = input.boolean();
        device.modes.push_back(mode);
    }
    // The bound of upTo is included, so three modes give an index from 0 to 2. The empty check
    // must come first, because size() - 1 would wrap around on an empty list.
    if (!device.modes.empty() && input.boolean()) device.currentMode = input.upTo(device.modes.size() - 1);
    device.x = input.integer<std::int32_t>();
    device.y = input.integer<std::int32_t>();
    device.transform = input.integer<std::int32_t>();
    // KDE sends the scale as a fixed-point number: a multiple of 1/256.
    device.scale = input.integer<std::int32_t>() / 256.0;
    device.enabled = input.boolean();
    return device;
}

void checkKdeEdidText(FuzzInput& input) {
    const auto text = input.text();
    const auto bytes = platform::kdeEdidFromBase64(text);
    // Four characters carry three bytes, so 8 characters allow at most 6. Multiplying both sides
    // avoids the rounding of a division.
    require(bytes.size() * 4 <= text.size() * 3, "an EDID holds no more than its text carries");
    const auto again = platform::kdeEdidFromBase64(kdeBase64Text(bytes));
    require(again == bytes, "bytes written as base64 read back as themselves");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    checkKdeEdidText(input);

    platform::KdeOutputSnapshot snapshot;
    // Device names are not made unique, so two devices may share one.
    const std::size_t devices = input.upTo(4);
    for (std::size_t i = 0; i < devices; ++i) snapshot.devices.push_back(kdeFuzzDevice(input));
    // One more entry than there can be devices, so the order can repeat a name as well as hold an
    // unknown one.
    const std::size_t ordered = input.upTo(5);
    for (std::size_t i = 0; i < ordered; ++i) {
        // A device's name, or any other text.
        const auto pick = input.upTo(snapshot.devices.size());
        // A pick equal to the device count means free text, which is the only choice when there
        // are no devices.
        snapshot.order.push_back(pick < snapshot.devices.size() ? snapshot.devices[pick].name : input.text(24));
    }
    snapshot.managementVersion = input.integer<std::uint8_t>() % 4;

    // The callback ignores which EDID it is asked for and reads the next text from the input, so
    // asking twice for the same one may give different bytes.
    const auto shown = platform::kdeConfigurationSnapshot(
        snapshot, [&](const std::string&) { return platform::kdeEdidFromBase64(input.text()); });
    require(shown.outputs.size() <= snapshot.devices.size(), "every display listed is a device KDE named");
    std::size_t primaries = 0;
    for (const auto& output : shown.outputs) {
        require(!output.currentMode || *output.currentMode < output.modes.size(), "a current mode is a listed one");
        primaries += output.primary ? 1 : 0;
    }
    require(primaries <= 1, "at most one display is KDE's primary");

    // A configuration asked for on top of it: each display named with one of its modes.
    platform::DesiredDisplayConfiguration desired;
    for (const auto& output : shown.outputs) {
        if (!input.boolean()) continue;
        platform::DesiredOutput wanted;
        // The arbitrary number lets a request name a display that was never listed.
        wanted.display = input.boolean() ? output.display : input.integer<std::uint32_t>();
        wanted.enabled = input.boolean();
        if (!output.modes.empty() && input.boolean()) wanted.mode = output.modes[input.upTo(output.modes.size() - 1)];
        wanted.x = input.integer<std::int32_t>();
        wanted.y = input.integer<std::int32_t>();
        // The scale runs from -512 to just under 512, zero included.
        wanted.scale = input.integer<std::int16_t>() / 64.0;
        wanted.transform = input.integer<std::int8_t>();
        // Several displays may ask to be primary in the same request.
        wanted.primary = input.boolean();
        desired.outputs.push_back(wanted);
    }
    const auto plan = platform::planKdeConfiguration(snapshot, desired);
    // A plan ends in one of three ways: an error with a problem text, no error and no
    // configuration, or a configuration, which the checks below examine.
    if (plan.error != 0) {
        require(!plan.problem.empty() && !plan.configuration, "a refused configuration says why and sends nothing");
        return 0;
    }
    if (!plan.configuration) return 0;
    require(plan.configuration->outputs.size() == snapshot.devices.size(), "a configuration names every device");
    bool anyEnabled = false;
    for (std::size_t i = 0; i < plan.configuration->outputs.size(); ++i) {
        const auto& setting = plan.configuration->outputs[i];
        if (!setting.enabled) continue;
        anyEnabled = true;
        bool known = false;
        // Settings are matched to devices by name. Where devices share a name, one of them with
        // enough modes satisfies the check.
        for (const auto& device : snapshot.devices)
            known = known || (device.name == setting.name && setting.mode < device.modes.size());
        require(known, "an enabled device is sent with one of its own modes");
    }
    // This also fails for a configuration with no outputs, so a snapshot without devices must not
    // yield one.
    require(anyEnabled, "a configuration never turns every device off");
    return 0;
}
