#include "Platform/Linux/ColorTableRecord.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/JSONWriter.h"
#include "Platform/Shared/BoundedFileRead.h"
#include "Platform/Shared/FileLock.h"
#include "Platform/Shared/JSONFileUserDefaultsUpkeep.h"

namespace ulvo::platform {

namespace {

constexpr int colorTableRecordVersion = 1;
// A CRTC's ramp has a few thousand entries at most; RandR's sizes are 16-bit.
constexpr std::size_t colorTableRecordLargestRamp = 65535;
// Three ramps of that size in four outputs' worth of tables fit many times over.
constexpr std::size_t colorTableRecordLargestFile = 16u * 1024u * 1024u;

std::string colorTableRampText(const std::vector<std::uint16_t>& ramp) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(ramp.size() * 4);
    for (const auto entry : ramp)
        for (int shift = 12; shift >= 0; shift -= 4) text.push_back(digits[(entry >> shift) & 0xF]);
    return text;
}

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
    if (!value.is_object() || value.size() != 3) return std::nullopt;
    HardwareGammaRamp ramp;
    for (auto [name, channel] : {std::pair{"red", &ramp.red}, {"green", &ramp.green}, {"blue", &ramp.blue}}) {
        const auto found = value.find(name);
        if (found == value.end()) return std::nullopt;
        auto decoded = colorTableRampFromText(*found);
        if (!decoded) return std::nullopt;
        *channel = std::move(*decoded);
    }
    if (ramp.green.size() != ramp.red.size() || ramp.blue.size() != ramp.red.size()) return std::nullopt;
    return ramp;
}

std::string colorTableSystemError(int error) {
    return std::strerror(error);
}

} // namespace

std::string encodeColorTableRecord(const ColorTableRecord& record) {
    nlohmann::json outputs = nlohmann::json::object();
    for (const auto& [name, tables] : record.outputs) {
        nlohmann::json loaded = nlohmann::json::array();
        for (const auto& ramp : tables.loaded) loaded.push_back(colorTableRampJSON(ramp));
        outputs[name] = {{"before", colorTableRampJSON(tables.before)}, {"loaded", loaded}, {"crtc", tables.crtc}};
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
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return fail("it is not a JSON object");
    const auto version = document.find("version");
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
        if (!loaded->is_array() || loaded->empty() || loaded->size() > 2)
            return fail("the loaded tables of " + whose + " are not one or two tables");
        for (const auto& entry : *loaded) {
            auto ramp = colorTableRampFromJSON(entry);
            if (!ramp || ramp->red.size() != tables.before.red.size())
                return fail("the loaded tables of " + whose + " are damaged");
            tables.loaded.push_back(std::move(*ramp));
        }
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

ColorTableRecordFile::Loaded ColorTableRecordFile::load(Date now) const {
    Loaded result;
    std::string wrong;
    // Never follows a link, never waits on a pipe put in the record's place.
    const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT) return result;
        if (error == ELOOP) {
            wrong = "it is a symbolic link";
        } else if (error == EISDIR) {
            wrong = "it is a folder";
        } else {
            result.problem = "The record of the colour tables, " + path_.string() + ", cannot be read (" +
                             colorTableSystemError(error) + ").";
            return result;
        }
    } else {
        struct stat status {};
        std::string bytes;
        if (::fstat(descriptor, &status) != 0) {
            wrong = "its kind cannot be read (" + colorTableSystemError(errno) + ")";
        } else if (!S_ISREG(status.st_mode)) {
            wrong = "it is " + describeFileType(status.st_mode) + ", not a file";
        } else if (status.st_uid != ::getuid()) {
            wrong = "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
        } else if (static_cast<std::uint64_t>(status.st_size) > colorTableRecordLargestFile) {
            wrong = "it is too large to be one";
        } else {
            bytes.resize(static_cast<std::size_t>(status.st_size));
            std::size_t done = 0;
            while (done < bytes.size()) {
                const auto count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
                if (count < 0 && errno == EINTR) continue;
                if (count <= 0) break;
                done += static_cast<std::size_t>(count);
            }
            bytes.resize(done);
            std::string why;
            result.record = decodeColorTableRecord(bytes, &why);
            if (!result.record) wrong = "it is damaged: " + why;
        }
        ::close(descriptor);
    }
    if (wrong.empty()) return result;

    // Kept aside rather than removed: what it held may be needed to put a display right by hand.
    std::string error;
    const auto aside = moveDamagedFileAside(path_, now, &error);
    result.problem = "The record of the colour tables, " + path_.string() + ", was not used because " + wrong +
                     (aside ? "; it was kept as " + aside->string() + "."
                            : "; it could not be moved aside (" + error + "), remove it by hand.") +
                     " Displays that an earlier run of Ulvo left changed keep their present colour tables.";
    return result;
}

bool ColorTableRecordFile::save(const ColorTableRecord& record, std::string* problem) const {
    std::string error;
    if (writeFileAtomically(path_, encodeColorTableRecord(record), &error)) return true;
    if (problem) *problem = "The record of the colour tables cannot be written (" + error + ").";
    return false;
}

bool ColorTableRecordFile::remove(std::string* problem) const {
    if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
    if (problem)
        *problem = "The record of the colour tables, " + path_.string() + ", cannot be removed (" +
                   colorTableSystemError(errno) + ").";
    return false;
}

} // namespace ulvo::platform
