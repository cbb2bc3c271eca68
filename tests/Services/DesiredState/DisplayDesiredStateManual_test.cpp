#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Services/DesiredState/DesiredStateParseOutcome.h"
#include "Services/DesiredState/DisplayDesiredStateParser.h"

// The manual page is all a user has to write display.toml by hand: what it says about the file
// must be what the parser accepts.

namespace ulvo {
namespace {

// The manual's lines, with the troff escapes the desired-state section uses turned into the
// characters they print; any other escape is left, so that a key or value written with one does
// not read as the plain word.
std::string printedText(std::string line) {
    const std::vector<std::pair<std::string, std::string>> escapes{{"\\%", ""}, {"\\-", "-"}, {"\\(dq", "\""}};
    for (const auto& [escape, printed] : escapes) {
        for (auto at = line.find(escape); at != std::string::npos; at = line.find(escape, at + printed.size()))
            line.replace(at, escape.size(), printed);
    }
    return line;
}

// The lines of the manual's section on the desired-state file, printed.
std::vector<std::string> desiredStateSection(const std::string& manual) {
    std::istringstream lines(manual);
    std::vector<std::string> section;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            if (inside) break;
            inside = line == ".SH DESIRED\\-STATE FILE";
            continue;
        }
        if (inside) section.push_back(printedText(line));
    }
    return section;
}

std::string readManual() {
    std::ifstream file(std::string(ULVO_SOURCE_DIR) + "/src/Resources/man/ulvo.1");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One `.TP` entry: the keys its tag names in bold and what it says of them, up to the next entry
// or paragraph.
struct ManualEntry {
    std::vector<std::string> keys;
    std::string description;
};

std::vector<ManualEntry> entries(const std::vector<std::string>& section) {
    std::vector<ManualEntry> result;
    const std::regex word(R"([A-Za-z]+)");
    for (std::size_t index = 0; index + 1 < section.size(); ++index) {
        if (section[index] != ".TP") continue;
        const std::string& tag = section[index + 1];
        if (tag.rfind(".B ", 0) != 0 && tag.rfind(".BR ", 0) != 0) continue;
        ManualEntry entry;
        // `.BR a ", " b` sets the words in bold and the quoted separators in roman.
        const std::string words = std::regex_replace(tag.substr(tag.find(' ')), std::regex(R"("[^"]*")"), " ");
        for (std::sregex_iterator it(words.begin(), words.end(), word), end; it != end; ++it)
            entry.keys.push_back(it->str());
        for (std::size_t line = index + 2; line < section.size(); ++line) {
            if (section[line] == ".TP" || section[line] == ".PP") break;
            entry.description += section[line] + "\n";
        }
        result.push_back(entry);
    }
    return result;
}

// The lines between `.EX` and `.EE`, as the reader copies them.
std::string example(const std::vector<std::string>& section) {
    std::string text;
    bool inside = false;
    for (const auto& line : section) {
        if (line == ".EX")
            inside = true;
        else if (line == ".EE")
            inside = false;
        else if (inside)
            text += line + "\n";
    }
    return text;
}

std::string outcome(const std::string& file) {
    return ulvo::test::desiredStateParseOutcome(file);
}

std::string block(const std::string& key, const std::string& value) {
    return "[[display]]\ndisplayID = 1\n" + key + " = " + value + "\n";
}

std::string movedBy(const std::string& number, double step) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::stod(number) + step);
    return text;
}

class DisplayDesiredStateManualTest : public ::testing::Test {
protected:
    void SetUp() override {
        section_ = desiredStateSection(readManual());
        ASSERT_FALSE(section_.empty()) << "the manual has no section .SH DESIRED\\-STATE FILE";
        for (const auto& line : section_) {
            ASSERT_EQ(line.find('\\'), std::string::npos) << "an escape this test cannot read: " << line;
        }
        entries_ = entries(section_);
    }

    const ManualEntry* entryFor(const std::string& key) const {
        for (const auto& entry : entries_)
            for (const auto& named : entry.keys)
                if (named == key) return &entry;
        return nullptr;
    }

    std::vector<std::string> section_;
    std::vector<ManualEntry> entries_;
};

TEST_F(DisplayDesiredStateManualTest, NamesEveryKeyTheParserKnows) {
    const auto parser = DisplayDesiredStateParser::production();
    for (const auto& keys : {parser.selectorKeys(), parser.softwareKeys()}) {
        for (const auto& key : keys) EXPECT_NE(entryFor(key), nullptr) << key << " has no entry of its own";
    }
    std::string prose;
    for (const auto& line : section_) prose += line + "\n";
    for (const auto& keys : {parser.supportedTopLevelKeys(), parser.unsupportedActionKeys()}) {
        for (const auto& key : keys) {
            EXPECT_TRUE(std::regex_search(prose, std::regex("\\b" + key + "\\b"))) << key << " is not named";
        }
    }
    // And no entry names a key the parser does not take.
    for (const auto& entry : entries_) {
        for (const auto& key : entry.keys) {
            EXPECT_TRUE(parser.selectorKeys().contains(key) || parser.softwareKeys().contains(key))
                << "the manual describes " << key << ", which the parser refuses";
        }
    }
}

TEST_F(DisplayDesiredStateManualTest, GivesTheRangesTheParserHolds) {
    const std::regex range(R"((-?\d+(\.\d+)?) to (-?\d+(\.\d+)?))");
    const auto parser = DisplayDesiredStateParser::production();
    for (const auto& key : parser.softwareKeys()) {
        if (key == "outputFilter") continue;
        const auto* entry = entryFor(key);
        ASSERT_NE(entry, nullptr) << key;
        std::smatch found;
        ASSERT_TRUE(std::regex_search(entry->description, found, range)) << key << ": " << entry->description;
        const std::string lowest = found[1];
        const std::string highest = found[3];
        SCOPED_TRACE(key + " " + lowest + " to " + highest);
        EXPECT_EQ(outcome(block(key, lowest)), "parsed");
        EXPECT_EQ(outcome(block(key, highest)), "parsed");
        const std::string outside = "Numeric value for " + key + " on line 3 is outside the safe range.";
        EXPECT_EQ(outcome(block(key, movedBy(lowest, -0.01))), outside);
        EXPECT_EQ(outcome(block(key, movedBy(highest, 0.01))), outside);
    }

    const auto* displayID = entryFor("displayID");
    ASSERT_NE(displayID, nullptr);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(displayID->description, found, range)) << displayID->description;
    EXPECT_EQ(outcome("[[display]]\ndisplayID = " + found[3].str() + "\nwarmth = 0\n"), "parsed");
    EXPECT_EQ(outcome("[[display]]\ndisplayID = " + std::to_string(std::stoull(found[3]) + 1) + "\nwarmth = 0\n"),
              "Numeric value for displayID on line 2 is outside the safe range.");

    // The output filter's values, as quoted in the manual.
    const auto* filter = entryFor("outputFilter");
    ASSERT_NE(filter, nullptr);
    const std::string& values = filter->description;
    const std::regex quoted(R"("[^"]+")");
    int count = 0;
    for (std::sregex_iterator it(values.begin(), values.end(), quoted), end; it != end; ++it, ++count)
        EXPECT_EQ(outcome(block("outputFilter", it->str())), "parsed") << it->str();
    EXPECT_GE(count, 2) << values;
}

TEST_F(DisplayDesiredStateManualTest, ExampleIsAFileTheParserTakes) {
    const std::string file = example(section_);
    ASSERT_NE(file.find("[[display]]"), std::string::npos) << file;
    EXPECT_EQ(outcome(file), "parsed") << file;
}

} // namespace
} // namespace ulvo
