/*
 * Builds the JSON document of a default simulated world: three online displays, a backlight for
 * the built-in one, color profiles for each, and the monitors from makeDefaultMonitors(). Small
 * helpers shape the mode, display and profile entries, and makeDefaultWorld() joins them. The
 * sections are tied together by UUID, since backlight and profile entries name their display
 * through the same constants that the display entries use.
 */
#include <nlohmann/json.hpp>

#include "Platform/Simulated/SimulatedMonitors.h"
#include "Platform/Simulated/SimulatedWorldFields.h"
#include "Platform/Simulated/SimulatedWorldFile.h"

namespace ulvo::platform::sim {

namespace {
// Mode flags as the driver reports them: a usable mode, and a second variant
// of a mode that differs only in its flags.
constexpr std::uint32_t usableModeFlags = 0x00000003;
// Shares the two low bits with usableModeFlags; bit 21 alone sets the variant apart.
constexpr std::uint32_t alternateModeFlags = 0x00200003;

// A HiDPI mode has twice as many pixels as its nominal size on each side, such as 1512 x 982 shown
// with 3024 x 1964. A low-resolution duplicate must pass the flags explicitly too, because its
// parameter comes after them.
nlohmann::json mode(std::int32_t id, std::int64_t width, std::int64_t height, std::int64_t pixelWidth,
                    std::int64_t pixelHeight, double refreshRate, std::uint32_t flags = usableModeFlags,
                    bool lowResolutionDuplicate = false) {
    return modeToJson({id, width, height, pixelWidth, pixelHeight, refreshRate, flags}, lowResolutionDuplicate);
}

nlohmann::json noDisplayFaults() {
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string. A single element of another shape would make the whole list an array.
    return {{"setModeError", 0},   {"configureOriginError", 0}, {"completeConfigurationError", 0}, {"gammaSetError", 0},
            {"gammaReadError", 0}, {"gammaReadSampleLimit", 0}, {"gammaReadBackPerturbation", 0}};
}

// The built-in display also becomes the main one, so building two entries as built-in would give
// the world two main displays. For the displays below, currentModeID names a listed mode and the
// bounds have that mode's width and height; change them together.
nlohmann::json display(std::uint32_t number, const char* uuid, const char* name, std::uint32_t vendor,
                       std::uint32_t model, std::uint32_t serial, bool builtin, nlohmann::json bounds,
                       nlohmann::json modes, std::int32_t currentModeID, const char* colorSpace, double edrHeadroom) {
    return {{"number", number},
            {"uuid", uuid},
            {"name", name},
            {"vendor", vendor},
            {"model", model},
            {"serial", serial},
            {"builtin", builtin},
            {"main", builtin},
            {"online", true},
            {"bounds", std::move(bounds)},
            {"modes", std::move(modes)},
            {"currentModeID", currentModeID},
            {"colorSpace", colorSpace},
            {"hdr", false},
            {"edrHeadroom", edrHeadroom},
            {"gamma", {{"capacity", 1024}, {"tables", nullptr}}},
            {"faults", noDisplayFaults()}};
}

nlohmann::json profile(const char* id, const std::string& url, const char* description,
                       const char* modeDescription = nullptr) {
    nlohmann::json entry{{"profileID", id}, {"url", url}, {"description", description}};
    // The key is written even without a description, then holding JSON null. The null pointer is
    // handled here because making a JSON string from a null char pointer is undefined behaviour.
    entry["modeDescription"] = modeDescription ? nlohmann::json(modeDescription) : nlohmann::json(nullptr);
    return entry;
}

// A std::string built during static initialisation, so makeDefaultWorld() can rely on it only once
// this file's globals exist.
const std::string profileFolder = "/usr/share/color/icc/ulvo-simulated/";

// Each UUID appears in a display entry and again in the entries that refer to it. If the built-in
// one differed between the two, displayOnlineFor() would find no display and its backlight would
// not count as live.
constexpr const char* builtinUUID = "9F1C2E4A-0B6D-4C3E-8A51-3D7E2F90B101";
constexpr const char* referenceUUID = "5E2A7C10-4B8F-4D21-9C33-6A0F1B2C0202";
constexpr const char* officeUUID = "C7D3E5F1-2A4B-4C6D-8E0F-1A2B3C4D0303";
} // namespace

// The displays touch without overlapping along x: office from -1920 to 0, built-in from 0 to 1512,
// reference from 1512 to 4072. A changed width means moving the neighbour's origin as well.
nlohmann::json makeDefaultWorld() {
    auto builtin = display(1, builtinUUID, "Built-in Display", 1552, 41234, 0, true,
                           {{"x", 0}, {"y", 0}, {"width", 1512}, {"height", 982}},
                           nlohmann::json::array({
                               mode(3, 1800, 1169, 3600, 2338, 120),
                               mode(7, 1512, 982, 3024, 1964, 120),
                               mode(8, 1512, 982, 3024, 1964, 60),
                               mode(5, 1352, 878, 2704, 1756, 120),
                               mode(9, 1147, 745, 2294, 1490, 120),
                               // Low-resolution duplicates of the HiDPI modes.
                               mode(21, 1512, 982, 1512, 982, 120, usableModeFlags, true),
                               mode(22, 1352, 878, 1352, 878, 120, usableModeFlags, true),
                           }),
                           7, "Display P3", 1.0);

    // Mode id 33 stands twice in this list, so a lookup by id alone meets two entries. Size alone
    // is ambiguous too: modes 31 and 35 are both 2560 x 1440 at 60, but 31 has 5120 x 2880 pixels.
    auto reference = display(2, referenceUUID, "Ulvo Reference 27", 4268, 41200, 808464432, false,
                             {{"x", 1512}, {"y", 0}, {"width", 2560}, {"height", 1440}},
                             nlohmann::json::array({
                                 mode(31, 2560, 1440, 5120, 2880, 60),
                                 mode(32, 2560, 1440, 5120, 2880, 120),
                                 mode(33, 3840, 2160, 3840, 2160, 60),
                                 // The same mode once more, differing only in its flags.
                                 mode(33, 3840, 2160, 3840, 2160, 60, alternateModeFlags),
                                 mode(34, 3840, 2160, 3840, 2160, 120),
                                 mode(35, 2560, 1440, 2560, 1440, 60),
                                 mode(36, 2560, 1440, 2560, 1440, 120),
                                 mode(37, 1920, 1080, 1920, 1080, 60),
                                 mode(38, 1920, 1080, 1920, 1080, 120),
                             }),
                             31, "sRGB IEC61966-2.1", 4.0);

    // Lies left of the main display, so its x origin is negative.
    auto office = display(3, officeUUID, "Ulvo Office 24", 7789, 23305, 0, false,
                          {{"x", -1920}, {"y", 0}, {"width", 1920}, {"height", 1080}},
                          nlohmann::json::array({
                              mode(41, 1920, 1080, 1920, 1080, 60),
                              mode(42, 1920, 1080, 1920, 1080, 75),
                              mode(43, 1280, 720, 1280, 720, 60),
                          }),
                          41, "sRGB IEC61966-2.1", 1.0);

    // The numbers under "info" repeat the vendor, model and serial given to the built-in display
    // above and must change with them. The service handle must not be zero, because
    // listBacklights() passes over a zero handle.
    nlohmann::json backlight{
        {"services",
         nlohmann::json::array(
             {{{"service", 4101},
               {"displayUUID", builtinUUID},
               {"info", {{"DisplayVendorID", 1552}, {"DisplayProductID", 41234}, {"DisplaySerialNumber", 0}}},
               {"brightness", 0.75},
               {"present", true},
               {"faults", {{"readFailureCode", 0}, {"writeFailureCode", 0}}}}})},
        {"faults", {{"matchingFailureCode", 0}}}};

    // One file shared by all three devices as their profile "3", so a profile URL does not
    // identify a device.
    const std::string srgb = profileFolder + "sRGB Profile.icc";
    // Profile ids count within one device: "1" is a different file on each display. They are not
    // positions either, as the office display has "1" and "3" but no "2". Each factoryProfileID
    // must name an id from its own device's list.
    nlohmann::json colorProfiles{
        {"changeCount", 0},
        {"missingConstants", nlohmann::json::array()},
        {"devices", nlohmann::json::array({
                        {{"displayUUID", builtinUUID},
                         {"factoryProfileID", "1"},
                         {"customDefaultURL", nullptr},
                         {"failsWrites", false},
                         {"profiles", nlohmann::json::array({
                                          profile("1", profileFolder + "Color LCD.icc", "Color LCD", "Color LCD"),
                                          profile("2", profileFolder + "Display P3.icc", "Display P3"),
                                          profile("3", srgb, "sRGB IEC61966-2.1"),
                                      })}},
                        {{"displayUUID", referenceUUID},
                         {"factoryProfileID", "1"},
                         {"customDefaultURL", nullptr},
                         {"failsWrites", false},
                         {"profiles", nlohmann::json::array({
                                          profile("1", profileFolder + "Ulvo Reference 27.icc", "Ulvo Reference 27"),
                                          profile("2", profileFolder + "Ulvo Reference 27 HDR PQ.icc",
                                                  "Ulvo Reference 27 HDR PQ", "HDR"),
                                          profile("3", srgb, "sRGB IEC61966-2.1"),
                                      })}},
                        {{"displayUUID", officeUUID},
                         {"factoryProfileID", "1"},
                         {"customDefaultURL", nullptr},
                         {"failsWrites", false},
                         {"profiles", nlohmann::json::array({
                                          profile("1", profileFolder + "Ulvo Office 24.icc", "Ulvo Office 24"),
                                          profile("3", srgb, "sRGB IEC61966-2.1"),
                                      })}},
                    })}};

    // The cursor starts at the centre of the built-in display, 1512 / 2 = 756 and 982 / 2 = 491.
    // The empty log is spelled array() because bare braces would not give an empty JSON array.
    return {{"version", 1},
            {"reconfigurationCount", 0},
            {"reconfigurationLog", nlohmann::json::array()},
            {"cursor", {{"x", 756}, {"y", 491}}},
            {"displays", nlohmann::json::array({builtin, reference, office})},
            {"backlight", std::move(backlight)},
            {"colorProfiles", std::move(colorProfiles)},
            {"monitors", makeDefaultMonitors()}};
}

} // namespace ulvo::platform::sim
