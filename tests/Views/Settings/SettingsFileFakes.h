#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Views/Settings/SettingsClipboard.h"
#include "Views/Settings/SettingsFilePanels.h"

namespace ulvo::test {

// The save and open panels without a desktop: each call takes the next answer queued for its
// kind (none, as a cancelled panel, when nothing is queued) and records what it was asked.
class FakeSettingsFilePanels final : public SettingsFilePanels {
public:
    struct Request {
        std::string title;
        std::string defaultFileName;
        bool operator==(const Request&) const = default;
    };

    std::optional<std::filesystem::path> chooseSaveLocation(const std::string& title,
                                                            const std::string& defaultFileName) override {
        saveRequests.push_back({title, defaultFileName});
        return next(saveAnswers);
    }
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title) override {
        openRequests.push_back({title, {}});
        return next(openAnswers);
    }

    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    std::deque<std::optional<std::filesystem::path>> openAnswers;
    std::vector<Request> saveRequests;
    std::vector<Request> openRequests;

private:
    static std::optional<std::filesystem::path> next(std::deque<std::optional<std::filesystem::path>>& answers) {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A clipboard that keeps what it was given, or refuses it.
class FakeSettingsClipboard final : public SettingsClipboard {
public:
    bool copyPlainText(const std::string& text) override {
        copies.push_back(text);
        return takes;
    }
    bool takes = true;
    std::vector<std::string> copies;
};

} // namespace ulvo::test
