/*
 * Turns a colour table record into JSON text and back, and leaves the storing of those bytes to a
 * RestorationRecordFile. Saving encodes the whole record each time; loading passes the decoder
 * along as a callback, so that the file code learns whether the bytes are usable. Decoding stops
 * at the first thing that does not fit, so a caller gets a complete record or nothing. The ramp
 * helpers at the top are the shared ground of both directions: what one writes, the other must
 * accept.
 */
#include "Platform/Linux/ColorTableRecord.h"

#include <nlohmann/json.hpp>

#include "Foundation/JSONWriter.h"

namespace ulvo::platform {

namespace {

// The decoder compares this for equality, so raising it makes every record already on disk
// refused. An optional key, such as the monitor, can be added without raising it.
constexpr int colorTableRecordVersion = 1;
// A CRTC's ramp has a few thousand entries at most; RandR's sizes are 16-bit.
constexpr std::size_t colorTableRecordLargestRamp = 65535;
// Three ramps of that size in four outputs' worth of tables fit many times over.
constexpr std::size_t colorTableRecordLargestFile = 16u * 1024u * 1024u;

// Each entry takes exactly four lowercase digits, highest first, so the text needs no separators:
// the entries 255 and 32768 become "00ff8000".
std::string colorTableRampText(const std::vector<std::uint16_t>& ramp) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(ramp.size() * 4);
    for (const auto entry : ramp)
        for (int shift = 12; shift >= 0; shift -= 4) text.push_back(digits[(entry >> shift) & 0xF]);
    return text;
}

// Refuses empty text, a length that is not a multiple of four and uppercase digits, so a ramp that
// comes back has at least one entry.
std::optional<std::vector<std::uint16_t>> colorTableRampFromText(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text.empty() || text.size() % 4 != 0 || text.size() / 4 > colorTableRecordLargestRamp) return std::nullopt;
    std::vector<std::uint16_t> ramp;
    ramp.reserve(text.size() / 4);
    for (std::size_t index = 0; index < text.size(); index += 4) {
        unsigned entry = 0;
        for (std::size_t digit = index; digit < index + 4; ++digit) {
            const char character = text[digit];
            unsigned nibble = 0;
            if (character >= '0' && character <= '9') {
                nibble = static_cast<unsigned>(character - '0');
            } else if (character >= 'a' && character <= 'f') {
                nibble = static_cast<unsigned>(character - 'a' + 10);
            } else {
                return std::nullopt;
            }
            // The digits "1a2b" build up as 0x1, 0x1a, 0x1a2, 0x1a2b. Four digits fill 16 bits at
            // most, so the cast below loses nothing.
            entry = entry << 4 | nibble;
        }
        ramp.push_back(static_cast<std::uint16_t>(entry));
    }
    return ramp;
}

nlohmann::json colorTableRampJSON(const HardwareGammaRamp& ramp) {
    return {{"red", colorTableRampText(ramp.red)},
            {"green", colorTableRampText(ramp.green)},
            {"blue", colorTableRampText(ramp.blue)}};
}

std::optional<HardwareGammaRamp> colorTableRampFromJSON(const nlohmann::json& value) {
    // Three keys in total, and each of the three names found below, together rule out any extra
    // key.
    if (!value.is_object() || value.size() != 3) return std::nullopt;
    HardwareGammaRamp ramp;
    // The pairs hold pointers into `ramp`, so copying a pair in the loop still fills the real
    // channels.
    for (auto [name, channel] : {std::pair{"red", &ramp.red}, {"green", &ramp.green}, {"blue", &ramp.blue}}) {
        const auto found = value.find(name);
        if (found == value.end()) return std::nullopt;
        auto decoded = colorTableRampFromText(*found);
        if (!decoded) return std::nullopt;
        *channel = std::move(*decoded);
    }
    // Later checks look at the length of red alone and rely on the three channels being equally
    // long.
    if (ramp.green.size() != ramp.red.size() || ramp.blue.size() != ramp.red.size()) return std::nullopt;
    return ramp;
}

} // namespace

std::string encodeColorTableRecord(const ColorTableRecord& record) {
    nlohmann::json outputs = nlohmann::json::object();
    for (const auto& [name, tables] : record.outputs) {
        nlohmann::json loaded = nlohmann::json::array();
        // The array keeps the order of `loaded`, oldest first, which the keeper relies on when it
        // drops the front entry.
        for (const auto& ramp : tables.loaded) loaded.push_back(colorTableRampJSON(ramp));
        // Each inner list is a pair that begins with a string, which makes the JSON library build
        // an object and not an array. This assignment replaces the whole entry, so the monitor has
        // to be added after it.
        outputs[name] = {{"before", colorTableRampJSON(tables.before)}, {"loaded", loaded}, {"crtc", tables.crtc}};
        // An empty monitor is left out, and the decoder leaves the field empty when the key is
        // absent, so both forms mean the same.
        if (!tables.monitor.empty()) outputs[name]["monitor"] = tables.monitor;
    }
    const nlohmann::json document{{"version", colorTableRecordVersion}, {"outputs", outputs}};
    // Only strings and integers: the write cannot fail.
    return JSONWriter(JSONLayout::compact).write(document).text + "\n";
}

std::optional<ColorTableRecord> decodeColorTableRecord(std::string_view bytes, std::string* problem) {
    const auto fail = [problem](const std::string& text) -> std::optional<ColorTableRecord> {
        if (problem) *problem = text;
        return std::nullopt;
    };
    // With exceptions switched off, text that does not parse gives a discarded value, which has to
    // be tested before anything is looked up in it.
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return fail("it is not a JSON object");
    const auto version = document.find("version");
    // The type is tested first because the JSON library finds 1.0 equal to 1; only an integer
    // passes.
    if (version == document.end() || !version->is_number_integer() || *version != colorTableRecordVersion)
        return fail("it is not a record of version " + std::to_string(colorTableRecordVersion));
    const auto outputs = document.find("outputs");
    if (outputs == document.end() || !outputs->is_object()) return fail("it has no list of outputs");
    ColorTableRecord record;
    for (const auto& [name, value] : outputs->items()) {
        const auto whose = "the output \"" + name + "\"";
        if (name.empty() || !value.is_object()) return fail(whose + " is not described");
        const auto before = value.find("before");
        const auto loaded = value.find("loaded");
        const auto crtc = value.find("crtc");
        if (before == value.end() || loaded == value.end() || crtc == value.end())
            return fail(whose + " lacks its earlier tables, its loaded tables or its CRTC");
        OutputColorTables tables;
        auto earlier = colorTableRampFromJSON(*before);
        if (!earlier) return fail("the earlier tables of " + whose + " are damaged");
        tables.before = std::move(*earlier);
        // An output enters the record together with a load and keeps its two newest, so none or
        // three cannot come from the keeper.
        if (!loaded->is_array() || loaded->empty() || loaded->size() > 2)
            return fail("the loaded tables of " + whose + " are not one or two tables");
        for (const auto& entry : *loaded) {
            auto ramp = colorTableRampFromJSON(entry);
            // A single table of another length than the earlier ones makes the whole record
            // refused, not just this output.
            if (!ramp || ramp->red.size() != tables.before.red.size())
                return fail("the loaded tables of " + whose + " are damaged");
            tables.loaded.push_back(std::move(*ramp));
        }
        // The parser stores integers that are not negative as unsigned, so -1 and 2.5 fail here.
        // Reading 64 bits first lets 4294967296 be refused, where a direct 32-bit read would turn
        // it into 0.
        if (!crtc->is_number_unsigned() || crtc->get<std::uint64_t>() > 0xFFFFFFFFu)
            return fail("the CRTC of " + whose + " is not a number");
        tables.crtc = crtc->get<std::uint32_t>();
        // Records written before monitors were told apart have none.
        if (const auto monitor = value.find("monitor"); monitor != value.end()) {
            if (!monitor->is_string()) return fail("the monitor of " + whose + " is not text");
            tables.monitor = monitor->get<std::string>();
        }
        record.outputs.emplace(name, std::move(tables));
    }
    return record;
}

RestorationRecordFile ColorTableRecordFile::file() const {
    return RestorationRecordFile(path_, "colour tables", colorTableRecordLargestFile);
}

ColorTableRecordFile::Loaded ColorTableRecordFile::load(Date now) const {
    Loaded result;
    // The callback answers with nothing to accept the bytes and with a reason to refuse them. It
    // writes into `result` by reference, so the decoded record is kept without decoding twice.
    auto loaded = file().load(now, [&result](std::string_view bytes) -> std::optional<std::string> {
        std::string why;
        result.record = decodeColorTableRecord(bytes, &why);
        if (result.record) return std::nullopt;
        return why;
    });
    // Decoding may have succeeded although the file code gives no bytes back; the record is then
    // dropped, so that it counts only when both agree.
    if (!loaded.bytes) result.record.reset();
    result.problem = std::move(loaded.problem);
    return result;
}

bool ColorTableRecordFile::save(const ColorTableRecord& record, std::string* problem) const {
    return file().save(encodeColorTableRecord(record), problem);
}

bool ColorTableRecordFile::remove(std::string* problem) const {
    return file().remove(problem);
}

} // namespace ulvo::platform
