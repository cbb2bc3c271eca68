/*
 * Runs the preview command against a temporary folder of settings files and checks its exit
 * status, its text or JSON output, and that nothing is saved. A settings document is encoded in
 * memory, changed where a case needs it, written to disk, and its path is handed to a newly made
 * CLI; the fake preferences, display provider and gamma from the shared fixture then show what the
 * run touched. The statuses form a scale: 0 for a plan, 1 for a wrong argument or wrong content, 2
 * for a missing file, 3 for a file that is there but cannot be read. The output strings belong to
 * the fixture, so a test that runs the command more than once clears them before comparing whole
 * texts.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "Models/DisplayFixtures.h"
#include "Models/DisplayIdentity.h"
#include "Models/SettingsDocument/SettingsDocumentCoder.h"
#include "Models/SettingsDocument/SettingsDocumentError.h"
#include "Services/CLI/Commands/CLICommandFixture.h"
#include "Services/CLI/Commands/CLIImportPreviewCommand.h"
#include "Support/NamedPipeSafetyNet.h"
#include "Support/TempDir.h"

namespace ulvo {
namespace {

using test::externalDisplay;

class CLIImportPreviewCommandTest : public test::CLICommandFixture {
protected:
    test::TempDir dir;
    // The word "Secret" is in both the name here and the alias in documentText(), so one search of
    // the output finds a leak of either. This member must stay above studioIdentity, whose
    // initialiser reads it.
    DisplaySnapshot studio = externalDisplay(2, "Studio Secret", 4242, {0, 0, 2560, 1440}, true);
    std::string studioIdentity = DisplayIdentity::of(studio).rawValue;
    // Sorts after the studio's identity, since "vendor-9" follows "vendor-1", which puts the
    // absent display second in the plan.
    std::string absentIdentity = "vendor-9-model-9-serial-9-external";

    std::int32_t preview(const std::vector<std::string>& arguments) { return makeCLI().handlePreview(arguments); }

    // Binary mode keeps bytes such as NUL and newline as given. The stream is a temporary that
    // closes at the end of its statement, so the file is complete before the path is returned. A
    // name used twice is overwritten.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const auto path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A document from another machine: values for one display connected here and one that is not,
    // the connected one selected.
    std::string documentText() const {
        // Built apart from the fixture's stored preferences, so making the document does not count
        // as a change to them.
        Preferences exported = Preferences::defaults();
        exported.displayAdjustments = {{studioIdentity, ColorAdjustment{.softwareBrightness = 0.9}},
                                       {absentIdentity, ColorAdjustment{.warmth = 0.2}}};
        exported.displayAliasesByKey = {{studioIdentity, "Secret Alias"}};
        exported.lastSelectedDisplayIdentity = studioIdentity;
        const auto document = SettingsDocument::exporting(exported, Date(std::chrono::seconds(1'800'000'000)));
        const auto encoded = SettingsDocumentCoder().encode(document);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a string.
        EXPECT_TRUE(encoded.succeeded());
        return encoded.text;
    }

    void expectNothingSaved() {
        EXPECT_EQ(preferences->mutationCount, 0);
        EXPECT_TRUE(gamma->writes().empty());
    }
};

TEST_F(CLIImportPreviewCommandTest, ArgumentErrorsAreUsageErrorsCheckedInOrder) {
    const std::string noFile = "preview import-plan에는 --file <settings-json> 옵션이 필요합니다.";
    const std::string noTargets = "preview import-plan은 --display/--all-visible 옵션을 사용할 수 없습니다.";
    // Each row but the first and last breaks one rule and often a later one too, and the message
    // shows which is met first: "extra more" is reported although --bogus is also unknown. A
    // --file value of white space alone counts as no file.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "preview 대상이 필요합니다. import-plan을 사용하세요."},
        {{"import-plan", "extra", "more", "--bogus"}, "preview 명령 인자가 너무 많습니다: extra more"},
        {{"import-plan", "--file"}, "알 수 없는 옵션: --file requires a value"},
        {{"import-plan", "--display", "1", "--file", "a.json"}, noTargets},
        // The target options are refused before the target is looked at.
        {{"plan", "--all-visible"}, noTargets},
        {{"plan", "--file", "a.json"}, "알 수 없는 preview 대상입니다: plan"},
        {{"import-plan"}, noFile},
        {{"import-plan", "--file", " \n\t "}, noFile},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        standardError.clear();
        EXPECT_EQ(preview(arguments), 1);
        EXPECT_EQ(standardError, message + "\n");
        EXPECT_EQ(standardOutput, "");
    }
    // Bad arguments are settled before the settings are loaded.
    EXPECT_EQ(preferences->loadCount, 0);
}

TEST_F(CLIImportPreviewCommandTest, ValidDocumentShowsAnAnonymisedPlanAndSavesNothing) {
    displayProvider->displays = {studio};
    const auto path = writeFile("settings.json", documentText());

    // The padding around the path must be trimmed before the file is opened, or this run would
    // find no such file.
    ASSERT_EQ(preview({"import-plan", "--file", "  " + path + "\n", "--json"}), 0) << standardError;
    const auto document = outputJSON();
    EXPECT_EQ(document["command"], "preview import-plan");
    EXPECT_EQ(document["result"]["type"], "changePlan");
    const auto& plan = document["result"]["changePlan"];
    EXPECT_EQ(plan["id"], "settings-import");
    EXPECT_EQ(plan["title"], "가져오기 전 미리보기");
    const auto& entries = plan["entries"];
    // Two fixed entries, one for each of the two imported displays, and one for the selected
    // display make five. The size is asserted because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(plan["entryCount"], 5);
    ASSERT_EQ(entries.size(), 5u);
    std::vector<std::string> ids;
    for (const auto& entry : entries) ids.push_back(entry["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"settings-common", "display-mapping-summary", "display-1", "display-2",
                                             "selected-display"}));
    // Imported displays come in identity order: the connected one first, then the absent one.
    EXPECT_EQ(entries[2]["targetLabel"], "현재 디스플레이 1");
    EXPECT_EQ(entries[2]["beforeValue"], "가져온 디스플레이 1");
    EXPECT_EQ(entries[2]["afterValue"], "현재 디스플레이 1");
    EXPECT_EQ(entries[3]["targetLabel"], "건너뛰기");
    EXPECT_EQ(entries[3]["afterValue"], "현재 컴퓨터에 저장하지 않음");
    // "vendor-" also catches an identity that is cut short or belongs to some other display.
    for (const auto& secret : {std::string("Secret"), studioIdentity, absentIdentity, std::string("vendor-")}) {
        EXPECT_EQ(standardOutput.find(secret), std::string::npos) << secret;
    }
    expectNothingSaved();
    // One display query so far. The check stands before the second run, which would add another.
    EXPECT_EQ(displayProvider->brightnessRequests, std::vector<bool>{true});

    standardOutput.clear();
    ASSERT_EQ(preview({"import-plan", "--file", path}), 0) << standardError;
    // Taken from the JSON run, so the text form has to tell the same summary.
    const std::string summary = plan["summary"];
    EXPECT_EQ(standardOutput, "Settings import preview:\n"
                              "- 가져오기 전 미리보기\n"
                              "- " +
                                  summary +
                                  "\n"
                                  "- entries: 5\n"
                                  "This preview command saved no settings and called no display APIs.\n");
    expectNothingSaved();
}

TEST_F(CLIImportPreviewCommandTest, WithoutConnectedDisplaysEveryImportedDisplayIsSkipped) {
    const auto path = writeFile("settings.json", documentText());
    ASSERT_EQ(preview({"import-plan", "--file", path, "--json"}), 0) << standardError;
    // Copied by value, so the entries do not depend on how long the parsed document lives.
    const auto entries = outputJSON()["result"]["changePlan"]["entries"];
    for (const std::size_t index : {2u, 3u}) {
        EXPECT_EQ(entries[index]["targetLabel"], "건너뛰기");
        EXPECT_EQ(entries[index]["afterValue"], "현재 컴퓨터에 저장하지 않음");
    }
}

TEST_F(CLIImportPreviewCommandTest, TheSizeLimitAdmitsExactlyOneMebibyte) {
    const std::size_t limit = 1'048'576;
    std::string text = documentText();
    // The sizes are unsigned: a longer text would make the subtraction below wrap round to a huge
    // count.
    ASSERT_LT(text.size(), limit);
    // Trailing white space keeps the document valid while it reaches the limit.
    text.append(limit - text.size(), ' ');
    const auto atLimit = writeFile("at-limit.json", text);
    EXPECT_EQ(preview({"import-plan", "--file", atLimit}), 0) << standardError;

    standardError.clear();
    // One space more gives 1,048,577 bytes. The expected message names the limit, not the size of
    // the file.
    const auto overLimit = writeFile("over-limit.json", text + " ");
    EXPECT_EQ(preview({"import-plan", "--file", overLimit, "--json"}), 1);
    EXPECT_EQ(errorJSON()["message"],
              SettingsDocumentError::fileTooLarge(static_cast<std::int64_t>(limit)).errorDescription());
    expectNothingSaved();
}

TEST_F(CLIImportPreviewCommandTest, UnreadableAndInvalidFilesAreRefused) {
    const auto missing = (dir / "nowhere" / "settings.json").string();
    EXPECT_EQ(preview({"import-plan", "--file", missing}), 2);
    // rfind with position 0 asks whether the text starts with the prefix. What follows the dash is
    // not fixed here; the next check only requires that some reason is there.
    EXPECT_EQ(standardError.rfind("설정 파일을 읽지 못했습니다: " + missing + " — ", 0), 0u) << standardError;
    EXPECT_GT(standardError.size(), ("설정 파일을 읽지 못했습니다: " + missing + " — \n").size());

    // A folder is the wrong argument, not a missing file.
    standardError.clear();
    EXPECT_EQ(preview({"import-plan", "--file", dir.path().string(), "--json"}), 1);
    EXPECT_EQ(errorJSON()["exitCode"], 1);
    EXPECT_EQ(errorJSON()["message"],
              "설정 파일을 읽지 못했습니다: " + dir.path().string() + " — it is a folder, not a settings file");

    // A file that is there but may not be read failed; it is not "not found". Read as another user,
    // since root may read anything.
    const auto guarded = writeFile("guarded.json", documentText());
    // Owner-only access, so the other user in the child process is refused.
    ASSERT_EQ(::chmod(guarded.c_str(), 0600), 0);
    const pid_t child = ::fork();
    // The change of user is made in a child because it could not be undone in the test process.
    // The group goes first, since a process that has given up root may no longer change it. _exit
    // skips destructors and the test runner's own exit work, so the child does not remove the
    // folder the parent still uses.
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
        standardError.clear();
        const auto code = preview({"import-plan", "--file", guarded});
        // The child's output strings are copies the parent cannot see, so the wording is checked
        // here and the verdict travels in the exit status.
        const bool worded =
            standardError.find(guarded + " — you may not read it (Permission denied)") != std::string::npos;
        ::_exit(worded ? code : 91);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "90: could not become another user; 91: the words were not there";

    const std::string formatPrefix = "설정 파일 형식이 올바르지 않습니다: ";
    // Six is the length of "Ulvo" with its two quotation marks. The document stays valid JSON and
    // differs in the application name alone.
    std::string foreign = documentText();
    foreign.replace(foreign.find("\"Ulvo\""), 6, "\"Other\"");
    const std::vector<std::pair<std::string, std::string>> invalid{
        // The cause in the message's own words, with its line and column.
        {"not json {", formatPrefix +
                           "설정 파일을 읽을 수 없습니다. (1번째 줄, 2번째 글자: JSON 값이 와야 할 곳에 다른 "
                           "글자가 있습니다)"},
        {"{\"appName\": \"Ulvo\"}\n" + std::string("\0\x1b[2J", 5),
         formatPrefix + "설정 파일을 읽을 수 없습니다. (2번째 줄, 1번째 글자: NUL 문자(0 바이트)가 있습니다. 설정 "
                        "파일은 텍스트여야 합니다)"},
        {foreign, formatPrefix + "Ulvo 설정 파일이 아닙니다: Other"},
    };
    for (const auto& [content, message] : invalid) {
        standardError.clear();
        EXPECT_EQ(preview({"import-plan", "--file", writeFile("bad.json", content)}), 1);
        EXPECT_EQ(standardError, message + "\n");
    }
    EXPECT_EQ(standardOutput, "");
    expectNothingSaved();
}

// A file that stays open and gives nothing (a named pipe whose writer writes nothing) fails once
// the read's time is up: there but unreadable (3), in words that say so, never "not found". The
// time is given as none at all, so the read gives up at once.
TEST_F(CLIImportPreviewCommandTest, AFileThatGivesNoDataInTimeFailsAsUnreadableWithItsOwnWords) {
    test::NamedPipeWithSilentWriter pipe(dir / "silent.json");
    ASSERT_TRUE(pipe.ready());
    const auto path = pipe.path().string();
    // The guard turns a read that blocks into an empty result, so a mistake fails this test
    // instead of stopping the whole run.
    const auto code = test::resultWithoutHanging<std::int32_t>(
        [&] {
            // Called directly rather than through handlePreview so that the time limit can be
            // passed in; the "0 seconds" in the message below comes from it.
            return CLIImportPreviewCommand::emitImportPlanPreview(makeCLI(), path, true, std::chrono::milliseconds(0));
        },
        {pipe.path()});
    ASSERT_TRUE(code.has_value()) << "the read waited for the pipe's writer";
    EXPECT_EQ(*code, 3);
    EXPECT_EQ(errorJSON()["exitCode"], 3);
    EXPECT_EQ(errorJSON()["message"], "설정 파일을 읽지 못했습니다: " + path +
                                          " — it gave no data in time: nothing more came from it within 0 seconds "
                                          "(is it a named pipe that nothing writes to?)");

    EXPECT_EQ(standardOutput, "");
    expectNothingSaved();
}

} // namespace
} // namespace ulvo
