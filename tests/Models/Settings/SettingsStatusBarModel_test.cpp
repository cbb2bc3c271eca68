#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/ManualMainQueue.h"
#include "Models/Settings/SettingsStatusBarModel.h"

namespace ulvo {
namespace {

// One step of a status-bar script: at `at` seconds the store assigns `assigned` (or nothing), and
// right after that step the bar must show `expected`.
struct StatusBarStep {
    double at;
    std::optional<std::string> assigned;
    std::optional<std::string> expected;
};

struct StatusBarScript {
    const char* name;
    std::string initialStoreMessage;
    std::vector<StatusBarStep> steps;
};

TEST(SettingsStatusBarModelTest, ShowsEachNewMessageForFourSecondsFromItsArrival) {
    const StatusBarScript scripts[] = {
        {"the message current at opening is not shown; the next different one is",
         "이전 결과",
         {{0, std::nullopt, std::nullopt},
          {0.5, "이전 결과", std::nullopt},
          {1, "저장됨", "저장됨"},
          {4.5, std::nullopt, "저장됨"},
          {5.0, std::nullopt, std::nullopt}}},
        {"a second message 2 s later replaces the first and keeps its own 4 s (6 s in all)",
         "",
         {{0, "첫째", "첫째"},
          {2, "둘째", "둘째"},
          {4.5, std::nullopt, "둘째"},
          {5.5, std::nullopt, "둘째"},
          {6.0, std::nullopt, std::nullopt}}},
        {"the same text assigned again while hidden shows nothing",
         "",
         {{0, "같은 글", "같은 글"}, {4, std::nullopt, std::nullopt}, {5, "같은 글", std::nullopt}}},
        {"the same text assigned again while shown does not extend it",
         "",
         {{0, "같은 글", "같은 글"}, {3, "같은 글", "같은 글"}, {4, std::nullopt, std::nullopt}}},
        {"an empty text is a change and shows an empty bar",
         "결과",
         {{0, "", ""}, {3.5, std::nullopt, ""}, {4, std::nullopt, std::nullopt}}},
        {"a text that comes back after another is shown again",
         "",
         {{0, "가", "가"},
          {1, "나", "나"},
          {2, "가", "가"},
          {5.5, std::nullopt, "가"},
          {6, std::nullopt, std::nullopt}}},
    };
    for (const auto& script : scripts) {
        ManualMainQueue queue;
        int changes = 0;
        SettingsStatusBarModel model(queue, script.initialStoreMessage, [&changes] { ++changes; });
        double now = 0;
        for (const auto& step : script.steps) {
            queue.advance(step.at - now);
            now = step.at;
            if (step.assigned) model.storeMessageAssigned(*step.assigned);
            EXPECT_EQ(model.visibleMessage(), step.expected) << script.name << " at " << step.at;
        }
        EXPECT_GT(changes, 0) << script.name;
    }
}

// What a display refresh says after a change the user made (its progress, the colour written again)
// keeps the result of that change on the bar; anything else, failures included, is news.
TEST(SettingsStatusBarModelTest, ARoutineFollowUpDoesNotReplaceAResultStillShown) {
    const StatusBarScript scripts[] = {
        {"a mode switch's result stays through the refresh it started",
         "",
         {{0, "모드 변경됨", "모드 변경됨"},
          {0, "~다시 읽는 중", "모드 변경됨"},
          {1, "~재적용됨", "모드 변경됨"},
          {4, std::nullopt, std::nullopt}}},
        {"with nothing shown, a routine text is shown",
         "",
         {{0, "~다시 읽는 중", "~다시 읽는 중"}, {1, "~재적용됨", "~재적용됨"}, {5, std::nullopt, std::nullopt}}},
        {"a failure after the result replaces it",
         "",
         {{0, "모드 변경됨", "모드 변경됨"}, {1, "~다시 읽는 중", "모드 변경됨"}, {2, "적용 실패", "적용 실패"}}},
        {"once the result has gone, a routine text is shown again",
         "",
         {{0, "모드 변경됨", "모드 변경됨"}, {4, std::nullopt, std::nullopt}, {5, "~재적용됨", "~재적용됨"}}},
    };
    for (const auto& script : scripts) {
        ManualMainQueue queue;
        SettingsStatusBarModel model(queue, script.initialStoreMessage, {});
        model.setRoutineFollowUp([](const std::string& text) { return text.starts_with("~"); });
        double now = 0;
        for (const auto& step : script.steps) {
            queue.advance(step.at - now);
            now = step.at;
            if (step.assigned) model.storeMessageAssigned(*step.assigned);
            EXPECT_EQ(model.visibleMessage(), step.expected) << script.name << " at " << step.at;
        }
    }
}

// The work that assigned a text may hold the main loop a while longer (a save waiting 5 s for a lock
// another program holds): the text is still shown for its 4 seconds once the loop runs again.
TEST(SettingsStatusBarModelTest, ATextAssignedBeforeALongWaitIsShownForItsTimeAfterTheWait) {
    ManualMainQueue queue;
    SettingsStatusBarModel model(queue, "", {});
    model.storeMessageAssigned("자동화 프리셋 적용됨");
    // Time passes within the same turn: nothing runs.
    queue.clock().advance(5);
    queue.runUntilIdle();
    EXPECT_EQ(model.visibleMessage(), "자동화 프리셋 적용됨") << "drawn once the loop runs again";
    queue.advance(3.9);
    EXPECT_EQ(model.visibleMessage(), "자동화 프리셋 적용됨");
    queue.advance(0.1);
    EXPECT_EQ(model.visibleMessage(), std::nullopt);
}

TEST(SettingsStatusBarModelTest, AResultOfTheUsersOwnActionShowsEvenWhenItsTextIsTheLastOne) {
    ManualMainQueue queue;
    SettingsStatusBarModel model(queue, "설정 내보내기 완료", {});
    model.present("설정 내보내기 완료");
    EXPECT_EQ(model.visibleMessage(), "설정 내보내기 완료") << "the second export of a run says so too";
    queue.advance(3);
    model.present("설정 내보내기 완료");
    queue.advance(3.5);
    EXPECT_EQ(model.visibleMessage(), "설정 내보내기 완료") << "presented again: its own 4 s start over";
    queue.advance(0.5);
    EXPECT_EQ(model.visibleMessage(), std::nullopt);
    // The store echoing the presented text is no news.
    model.storeMessageAssigned("설정 내보내기 완료");
    EXPECT_EQ(model.visibleMessage(), std::nullopt);
}

// A refusal is an answer to what the user just asked: each one is shown, also in the words the bar
// last had, while a plain text assigned again stays quiet. The store assigns a refusal's text and
// then counts it; `refused` marks such a step.
struct RefusalStep {
    double at;
    std::optional<std::string> assigned;
    bool refused;
    std::optional<std::string> expected;
    std::optional<std::string> standing;
};

TEST(SettingsStatusBarModelTest, EveryRefusalIsShownEvenInTheWordsTheBarLastHad) {
    const std::string folderRefusal = "설정을 저장하지 못했습니다: 폴더를 만들지 못했습니다";
    struct RefusalScript {
        const char* name;
        std::string initialStoreMessage;
        std::vector<RefusalStep> steps;
    };
    const RefusalScript scripts[] = {
        {"a refusal current when the window appeared is not shown; the same refusal asked again is",
         folderRefusal,
         {{0, std::nullopt, false, std::nullopt, std::nullopt},
          {1, folderRefusal, true, folderRefusal, folderRefusal},
          {4.5, std::nullopt, false, folderRefusal, folderRefusal},
          {5, std::nullopt, false, std::nullopt, folderRefusal}}},
        {"the same refusal twice in a row: the second starts its own 4 seconds",
         "",
         {{0, folderRefusal, true, folderRefusal, folderRefusal},
          {3, folderRefusal, true, folderRefusal, folderRefusal},
          {6.5, std::nullopt, false, folderRefusal, folderRefusal},
          {7, std::nullopt, false, std::nullopt, folderRefusal}}},
        {"the same refusal long after the first had gone",
         "",
         {{0, folderRefusal, true, folderRefusal, folderRefusal},
          {4, std::nullopt, false, std::nullopt, folderRefusal},
          {60, folderRefusal, true, folderRefusal, folderRefusal}}},
        {"a plain text in the refusal's words is no news, and the refusal no longer stands",
         "",
         {{0, folderRefusal, true, folderRefusal, folderRefusal},
          {4, std::nullopt, false, std::nullopt, folderRefusal},
          {5, folderRefusal, false, std::nullopt, std::nullopt}}},
        // A refusal keeps its whole 4 seconds, whatever follows it on whichever path it came: what
        // the store says meanwhile is shown after it.
        {"a refusal in new words is shown once, and another text follows it after its 4 seconds",
         "준비됨",
         {{0, "잠금을 얻지 못했습니다", true, "잠금을 얻지 못했습니다", "잠금을 얻지 못했습니다"},
          {1, "저장됨", false, "잠금을 얻지 못했습니다", std::nullopt},
          {3.9, std::nullopt, false, "잠금을 얻지 못했습니다", std::nullopt},
          {4, std::nullopt, false, "저장됨", std::nullopt},
          {7.5, std::nullopt, false, "저장됨", std::nullopt},
          {8.5, std::nullopt, false, std::nullopt, std::nullopt}}},
        {"an empty text does not blank a refusal",
         "",
         {{0, folderRefusal, true, folderRefusal, folderRefusal},
          {2, "", false, folderRefusal, std::nullopt},
          {4, std::nullopt, false, "", std::nullopt},
          {8, std::nullopt, false, std::nullopt, std::nullopt}}},
        {"a refresh's routine text during a refusal is not told after it",
         "",
         {{0, folderRefusal, true, folderRefusal, folderRefusal},
          {1, "~다시 읽는 중", false, folderRefusal, std::nullopt},
          {2, "~재적용됨", false, folderRefusal, std::nullopt},
          {4, std::nullopt, false, std::nullopt, std::nullopt}}},
        {"of two texts during a refusal, the later follows it",
         "",
         {{0, folderRefusal, true, folderRefusal, folderRefusal},
          {1, "가", false, folderRefusal, std::nullopt},
          {2, "나", false, folderRefusal, std::nullopt},
          {4, std::nullopt, false, "나", std::nullopt}}},
        {"a newer refusal takes over at once and keeps its own 4 seconds",
         "",
         {{0, folderRefusal, true, folderRefusal, folderRefusal},
          {1, "잠금을 얻지 못했습니다", true, "잠금을 얻지 못했습니다", "잠금을 얻지 못했습니다"},
          {2, "저장됨", false, "잠금을 얻지 못했습니다", std::nullopt},
          {4.5, std::nullopt, false, "잠금을 얻지 못했습니다", std::nullopt},
          {5.5, std::nullopt, false, "저장됨", std::nullopt}}},
    };
    for (const auto& script : scripts) {
        ManualMainQueue queue;
        int changes = 0;
        SettingsStatusBarModel model(queue, script.initialStoreMessage, [&changes] { ++changes; });
        model.setRoutineFollowUp([](const std::string& text) { return text.starts_with("~"); });
        // The count the window finds when it appears, as its subscription tells it at once.
        std::uint64_t refusals = 7;
        model.storeRefusalCounted(refusals, script.initialStoreMessage);
        double now = 0;
        for (const auto& step : script.steps) {
            queue.advance(step.at - now);
            now = step.at;
            if (step.assigned) model.storeMessageAssigned(*step.assigned);
            if (step.refused) model.storeRefusalCounted(++refusals, *step.assigned);
            EXPECT_EQ(model.visibleMessage(), step.expected) << script.name << " at " << step.at;
            EXPECT_EQ(model.standingRefusal(), step.standing) << script.name << " at " << step.at;
        }
        EXPECT_GT(changes, 0) << script.name;
    }
}

// Something the user does in the window after a refusal is a new answer: it is shown at once. The
// refusal presented again to a window that was closed when it came keeps a refusal's time.
TEST(SettingsStatusBarModelTest, TheUsersOwnResultTakesOverFromARefusalAtOnce) {
    ManualMainQueue queue;
    SettingsStatusBarModel model(queue, "", {});
    model.storeRefusalCounted(1, "");
    model.storeMessageAssigned("잠금을 얻지 못했습니다");
    model.storeRefusalCounted(2, "잠금을 얻지 못했습니다");
    queue.advance(1);
    model.present("설정 내보내기 완료");
    EXPECT_EQ(model.visibleMessage(), "설정 내보내기 완료");

    queue.advance(5);
    model.present("잠금을 얻지 못했습니다");
    model.storeMessageAssigned("저장됨");
    queue.advance(3.9);
    EXPECT_EQ(model.visibleMessage(), "잠금을 얻지 못했습니다");
    queue.advance(0.1);
    EXPECT_EQ(model.visibleMessage(), "저장됨");
}

TEST(SettingsStatusBarModelTest, TellsItsOwnerOfEveryChangeAndNothingAfterItIsGone) {
    ManualMainQueue queue;
    std::vector<std::optional<std::string>> seen;
    {
        std::optional<SettingsStatusBarModel> model;
        model.emplace(queue, "", [&] { seen.push_back(model->visibleMessage()); });
        model->storeMessageAssigned("가");
        queue.advance(4);
        model->storeMessageAssigned("나");
        EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"가", std::nullopt, "나"}));
    }
    // The window closed with a message shown: its timer must not reach the destroyed model.
    EXPECT_EQ(queue.pendingTaskCount(), 0u);
    queue.advance(10);
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace
} // namespace ulvo
