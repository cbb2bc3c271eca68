#include "Models/SettingsDocument/SettingsDocumentCoder.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/TerminalText.h"
#include "Models/Presets/SavedRecordCoding.h"

namespace ulvo {
namespace {

// Deeper than any settings record needs (it nests a handful of levels); a damaged or hostile
// file is refused at this depth instead of being decoded level by level.
constexpr std::size_t maximumNestingDepth = 64;

// How much of a key from the file a reason quotes.
constexpr std::size_t quotedKeyMaximumBytes = 64;

std::string quotedKey(std::string_view key) {
    return "\"" + echoedText(key, EchoTarget::jsonDocument, quotedKeyMaximumBytes) + "\"";
}

// Where in the file a problem sits, as an editor counts: lines from 1, and characters (not
// bytes) from 1 within the line. `offset` is the byte the problem was found at (the end of the
// file for one that ends too early).
std::string placeText(std::string_view bytes, std::size_t offset) {
    offset = std::min(offset, bytes.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t index = 0; index < offset; ++index) {
        if (bytes[index] == '\n') {
            ++line;
            lineStart = index + 1;
        }
    }
    std::size_t column = 1;
    for (std::size_t index = lineStart; index < offset; ++index) {
        if ((static_cast<unsigned char>(bytes[index]) & 0xC0) != 0x80) ++column;
    }
    return std::to_string(line) + "번째 줄, " + std::to_string(column) + "번째 글자: ";
}

// What the JSON parser found wrong, in words for the person who edits the file. The parser's
// own message names its grammar ("syntax error while parsing object separator - unexpected
// ','; expected ':'"); only which kind of mistake it is carries over.
std::string syntaxProblemText(std::string_view parserMessage) {
    // What the parser quotes from the file after "last read" is the file's, not its verdict.
    parserMessage = parserMessage.substr(0, parserMessage.find("; last read"));
    const auto says = [&](std::string_view words) { return parserMessage.find(words) != std::string_view::npos; };
    // What it expected instead, after what it found ("unexpected string literal; expected '}'").
    const auto expectedAt = parserMessage.find("; expected ");
    const auto expected =
        expectedAt == std::string_view::npos ? std::string_view() : parserMessage.substr(expectedAt + 11);
    const auto expects = [&](std::string_view words) { return expected.find(words) != std::string_view::npos; };
    if (says("unexpected end of input")) return "파일이 문서 중간에서 끝납니다";
    if (says("control character")) return "따옴표 안에 줄바꿈이나 제어 문자가 그대로 들어 있습니다";
    if (says("missing closing quote")) return "따옴표가 닫히지 않았습니다";
    if (says("ill-formed UTF-8")) return "UTF-8 텍스트가 아닌 바이트가 있습니다";
    if (says("invalid string")) return "백슬래시 뒤의 이스케이프가 올바르지 않습니다";
    if (says("invalid number")) return "숫자가 올바르게 쓰이지 않았습니다";
    if (says("invalid literal")) return "JSON 값이 와야 할 곳에 다른 글자가 있습니다";
    if (expects("end of input")) return "문서가 끝난 뒤에 다른 내용이 더 있습니다";
    if (expects("':'")) return "키 뒤에 콜론(:)이 없습니다";
    if (expects("string literal")) return "객체의 키는 따옴표로 묶은 텍스트여야 합니다";
    if (expects("'}'") || expects("']'") || expects("','"))
        return "쉼표(,)나 닫는 괄호가 있어야 할 곳에 다른 글자가 있습니다";
    return "JSON 문법에 맞지 않습니다";
}

// Why a record that is JSON is not a settings document, from the decoder's words: a key that is
// missing or holds the wrong kind of value is named; anything else is said without detail.
std::string documentProblemText(std::string_view decoderMessage) {
    std::string text = "JSON이지만 Ulvo 설정 문서가 아닙니다";
    const auto keyAfter = [&](std::string_view lead) -> std::optional<std::string> {
        const auto start = decoderMessage.find(lead);
        if (start == std::string_view::npos) return std::nullopt;
        const auto keyStart = start + lead.size();
        const auto keyEnd = decoderMessage.find('"', keyStart);
        if (keyEnd == std::string_view::npos) return std::nullopt;
        return std::string(decoderMessage.substr(keyStart, keyEnd - keyStart));
    };
    if (const auto key = keyAfter("missing value for key \""))
        return text + ": " + quotedKey(*key) + " 항목이 없습니다";
    if (const auto key = keyAfter("missing key \"")) return text + ": " + quotedKey(*key) + " 항목이 없습니다";
    if (const auto key = keyAfter("value for key \""))
        return text + ": " + quotedKey(*key) + " 항목의 값 종류가 맞지 않습니다";
    // "\"documentVersion\" is not a number", "\"createdAt\" is not a date".
    if (decoderMessage.starts_with('"'))
        if (const auto key = keyAfter("\"")) return text + ": " + quotedKey(*key) + " 항목의 값 종류가 맞지 않습니다";
    return text;
}

// Why the bytes are no JSON at all, found before the parser looks: a byte order mark of UTF-16
// or UTF-32 (a text editor's "Unicode"), which the parser would call an invalid literal, and a
// NUL, which the parser takes for the end of the input: whatever follows it would never be read.
std::optional<std::string> encodingProblem(std::string_view bytes) {
    const auto startsWith = [&](std::string_view mark) { return bytes.starts_with(mark); };
    using namespace std::string_view_literals;
    if (startsWith("\x00\x00\xfe\xff"sv) || startsWith("\xff\xfe\x00\x00"sv))
        return "파일이 UTF-32 텍스트입니다. UTF-8로 저장한 뒤 다시 가져오세요";
    if (startsWith("\xfe\xff"sv) || startsWith("\xff\xfe"sv))
        return "파일이 UTF-16 텍스트입니다. UTF-8로 저장한 뒤 다시 가져오세요";
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        return placeText(bytes, nul) + "NUL 문자(0 바이트)가 있습니다. 설정 파일은 텍스트여야 합니다";
    return std::nullopt;
}

// A structure the parser accepts but a settings document must not have; thrown from the
// parser's callback with the words that say what and where. The words are kept whole as a
// string (a key may hold a NUL, which a C string would end at).
struct StructureProblem {
    std::string reason;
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
                throw StructureProblem{"값이 " + std::to_string(maximumNestingDepth) +
                                       "단계보다 깊게 중첩되어 있습니다(위치: " + where() + ")"};
            }
            frames_.push_back({event == Event::object_start});
            break;
        case Event::key: {
            auto& frame = frames_.back();
            const auto& key = parsed.get_ref<const std::string&>();
            if (!frame.keys.insert(key).second) {
                throw StructureProblem{quotedKey(key) + " 키가 " + where() + " 객체에 두 번 있습니다"};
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

    // The object or array now open, as a JSON pointer ("/preferences/customPresets/2"), or
    // "최상위" for the document's own object; the last frame is the one being read, the others
    // say how it was reached.
    std::string where() const {
        std::string path;
        for (std::size_t level = 0; level + 1 < frames_.size(); ++level) {
            const auto& frame = frames_[level];
            path += "/" + (frame.isObject ? echoedText(frame.key, EchoTarget::jsonDocument, quotedKeyMaximumBytes)
                                          : std::to_string(frame.index));
        }
        return path.empty() ? "최상위" : path;
    }

    std::vector<Frame> frames_;
};

SettingsDocumentError invalid(std::string reason) {
    return SettingsDocumentError::invalidData(std::move(reason));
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
        return invalid(problem.reason);
    } catch (const nlohmann::json::parse_error& error) {
        // The byte the parser stopped at counts from 1.
        return invalid(placeText(bytes, error.byte > 0 ? error.byte - 1 : 0) + syntaxProblemText(error.what()));
    } catch (const std::exception& error) {
        return invalid(syntaxProblemText(error.what()));
    }
    std::optional<SettingsDocument> document;
    try {
        const ScopedJSONDateForm dateForm(JSONDateForm::iso8601);
        document = json.get<SettingsDocument>();
    } catch (const std::exception& error) {
        return invalid(documentProblemText(error.what()));
    }
    return document->validatedPreferences();
}

} // namespace ulvo
