#include "Models/SettingsDocument/SettingsDocumentCoder.h"

#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/TerminalText.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {
namespace {

// Deeper than any settings record needs (it nests a handful of levels); a damaged or hostile
// file is refused at this depth instead of being decoded level by level.
constexpr std::size_t maximumNestingDepth = 64;

// How much of a reason is shown: a parser's "last read" may quote a whole long string.
constexpr std::size_t reasonMaximumBytes = 300;

// Why the bytes are no JSON at all, found before the parser looks: a byte order mark of UTF-16
// or UTF-32 (a text editor's "Unicode"), which the parser would call an invalid literal.
std::optional<std::string> encodingProblem(std::string_view bytes) {
    const auto startsWith = [&](std::string_view mark) { return bytes.starts_with(mark); };
    using namespace std::string_view_literals;
    if (startsWith("\x00\x00\xfe\xff"sv) || startsWith("\xff\xfe\x00\x00"sv))
        return "the file is UTF-32 text, not UTF-8; save it as UTF-8 and import it again";
    if (startsWith("\xfe\xff"sv) || startsWith("\xff\xfe"sv))
        return "the file is UTF-16 text, not UTF-8; save it as UTF-8 and import it again";
    return std::nullopt;
}

// A structure the parser accepts but a settings document must not have; thrown from the
// parser's callback with the words that say what and where.
struct StructureProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Watches the parser's events for the two things JSON itself allows but an import must refuse:
// a key given twice in one object (which value counts would depend on the reader) and nesting
// deeper than any record.
class StructureCheck {
public:
    bool operator()(int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            if (frames_.size() >= maximumNestingDepth) {
                throw StructureProblem("values are nested more than " + std::to_string(maximumNestingDepth) +
                                       " levels deep at " + where());
            }
            frames_.push_back({event == Event::object_start});
            break;
        case Event::key: {
            auto& frame = frames_.back();
            const auto& key = parsed.get_ref<const std::string&>();
            if (!frame.keys.insert(key).second) {
                throw StructureProblem("the key \"" + terminalSafeText(key, 64) + "\" appears twice in the object at " +
                                       where());
            }
            frame.key = key;
            break;
        }
        case Event::object_end:
        case Event::array_end:
            frames_.pop_back();
            elementEnded();
            break;
        case Event::value: elementEnded(); break;
        }
        return true;
    }

private:
    struct Frame {
        bool isObject = false;
        std::set<std::string> keys{};
        std::string key{};
        std::size_t index = 0;
    };

    void elementEnded() {
        if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().index;
    }

    // The object or array now open, as a JSON pointer ("/preferences/customPresets/2"); the
    // last frame is the one being read, the others say how it was reached.
    std::string where() const {
        if (frames_.empty()) return "the top level";
        std::string path;
        for (std::size_t level = 0; level + 1 < frames_.size(); ++level) {
            const auto& frame = frames_[level];
            path += "/" + (frame.isObject ? terminalSafeText(frame.key, 64) : std::to_string(frame.index));
        }
        return path.empty() ? "the top level" : path;
    }

    std::vector<Frame> frames_;
};

// The parser's own words without the library's "[json.exception.parse_error.101] " prefix:
// "parse error at line 3, column 14: syntax error while parsing object - ...".
std::string parserWords(const std::exception& error) {
    std::string words = error.what();
    if (const auto end = words.find("] "); words.starts_with("[json.exception") && end != std::string::npos)
        words.erase(0, end + 2);
    return words;
}

SettingsDocumentError invalid(std::string reason) {
    return SettingsDocumentError::invalidData(terminalSafeText(reason, reasonMaximumBytes));
}

} // namespace

JSONWriteResult SettingsDocumentCoder::encode(const SettingsDocument& document) const {
    const ScopedJSONDateForm dateForm(JSONDateForm::iso8601);
    nlohmann::json json;
    try {
        json = document;
    } catch (const std::exception& error) {
        return {"", JSONWriteError{"", error.what()}};
    }
    return JSONWriter(JSONLayout::pretty).write(json);
}

std::variant<Preferences, SettingsDocumentError> SettingsDocumentCoder::decode(std::string_view bytes) const {
    if (const auto problem = encodingProblem(bytes)) return invalid(*problem);
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(bytes.begin(), bytes.end(), StructureCheck{});
    } catch (const StructureProblem& problem) {
        return invalid(problem.what());
    } catch (const nlohmann::json::parse_error& error) {
        return invalid(parserWords(error));
    } catch (const std::exception& error) {
        return invalid(parserWords(error));
    }
    std::optional<SettingsDocument> document;
    try {
        const ScopedJSONDateForm dateForm(JSONDateForm::iso8601);
        document = json.get<SettingsDocument>();
    } catch (const std::exception& error) {
        return invalid("it is JSON, but not a settings document: " + parserWords(error));
    }
    return document->validatedPreferences();
}

} // namespace ulvo
