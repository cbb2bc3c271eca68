/*
 * Collects the spellings under which a colour profile could turn up in report text. Every
 * candidate passes through appendToken, which trims it and drops blanks, so appendTokens can offer
 * fields without checking them first. The list keeps the order of profiles and fields, and
 * repeated texts stay in it.
 */
#include "Models/Diagnostics/DisplayProfileRedactionTokens.h"

#include <cstring>
#include <filesystem>

#include "Models/UnicodeText.h"

namespace ulvo {

namespace {

bool isFileURLPathCharacter(unsigned char character) {
    if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
        (character >= '0' && character <= '9')) {
        return true;
    }
    // strchr also matches the terminating zero of its list, so a NUL byte has to be ruled out
    // first to be percent-encoded. A literal % is not in the list and becomes %25.
    return character != 0 && std::strchr("-._~!$&'()*+,;=:@/", character) != nullptr;
}

} // namespace

std::string DisplayProfileRedactionTokens::fileURLText(const std::string& path) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string text = "file://";
    for (const char byte : path) {
        // Where char is signed, a byte above 0x7F would be negative and give a negative index into
        // hexDigits. As unsigned, the two bytes of é, C3 and A9, become %C3%A9.
        const auto character = static_cast<unsigned char>(byte);
        if (isFileURLPathCharacter(character)) {
            text.push_back(byte);
        } else {
            text.push_back('%');
            text.push_back(hexDigits[character >> 4]);
            text.push_back(hexDigits[character & 0x0F]);
        }
    }
    return text;
}

void DisplayProfileRedactionTokens::appendToken(const std::optional<std::string>& token,
                                                std::vector<std::string>& tokens) {
    if (!token) {
        return;
    }
    auto trimmed = unicode::trimmingWhitespaceAndNewlines(*token);
    if (!trimmed.empty()) {
        tokens.push_back(std::move(trimmed));
    }
}

void DisplayProfileRedactionTokens::appendTokens(const DisplayColorProfile& profile, std::vector<std::string>& tokens) {
    appendToken(profile.id, tokens);
    appendToken(profile.name, tokens);
    appendToken(profile.displayName(), tokens);
    // The same trimming as in appendToken, so a name of spaces alone counts as blank here too.
    if (unicode::trimmingWhitespaceAndNewlines(profile.name).empty()) {
        appendToken(profile.modeDescription, tokens);
    }
    if (!profile.url) {
        return;
    }
    const std::filesystem::path& url = *profile.url;
    appendToken(fileURLText(url.string()), tokens);
    appendToken(url.string(), tokens);
    appendToken(url.filename().string(), tokens);
    appendToken(url.stem().string(), tokens);
    appendToken(url.parent_path().string(), tokens);
}

std::vector<std::string> DisplayProfileRedactionTokens::tokens(const std::vector<DisplayColorProfile>& profiles) {
    std::vector<std::string> tokens;
    for (const auto& profile : profiles) {
        appendTokens(profile, tokens);
    }
    return tokens;
}

} // namespace ulvo
