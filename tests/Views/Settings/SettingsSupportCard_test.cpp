#include "Views/Settings/SettingsSupportCard.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QAbstractItemView>
#include <QFontInfo>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <nlohmann/json.hpp>

#include "Support/Fakes/FakeAtomicFileWriter.h"
#include "Support/TempDir.h"
#include "Views/Components/ChipButton.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsCardGrid.h"
#include "Views/Settings/SettingsFileFakes.h"
#include "Views/Settings/SettingsFilePanels.h"
#include "Views/Settings/SettingsReportPreviewSheet.h"
#include "Views/Settings/SettingsSheetContent.h"
#include "Views/Settings/SettingsStatusBar.h"
#include "Views/Settings/SettingsViewFixture.h"
#include "Services/DisplayStore/MonitorControls.h"
#include "Services/DisplayStore/StoredSettings.h"

namespace ulvo::test {
namespace {

class SettingsSupportCardTest : public SettingsViewFixture {
protected:
    ulvo::test::TempDir files;
    FakeSettingsFilePanels* panels = nullptr;
    FakeSettingsClipboard* clipboard = nullptr;
    SettingsSupportCard* card = nullptr;
    std::shared_ptr<FakeAtomicFileWriter> fileWriter = std::make_shared<FakeAtomicFileWriter>();

    void SetUp() override {
        SettingsViewFixture::SetUp();
        context->setFileWriter(fileWriter);
        for (auto* widget : view->filesAndSupportGrid().cards()) {
            if (auto* found = dynamic_cast<SettingsSupportCard*>(widget)) card = found;
        }
        ASSERT_NE(card, nullptr);
        auto fakePanels = std::make_unique<FakeSettingsFilePanels>();
        panels = fakePanels.get();
        card->setFilePanels(std::move(fakePanels));
        auto fakeClipboard = std::make_unique<FakeSettingsClipboard>();
        clipboard = fakeClipboard.get();
        card->setClipboard(std::move(fakeClipboard));
        view->show();
        settle();
    }

    SettingsReportPreviewSheet* sheetIn(SettingsSheetSlot& slot) {
        return settingsSheetContent<SettingsReportPreviewSheet>(slot);
    }
};

TEST_F(SettingsSupportCardTest, TheBasicReportOpensItsPreviewWhichCopiesAndSavesOnlyWhenThatWorked) {
    EXPECT_FALSE(card->details().isExpanded());
    // The group of details is headed in the caption style, below the card's own title.
    EXPECT_EQ(card->details().titleButton()->font().pointSizeF(),
              context->font(FontStyle::caption, FontWeight::semibold).pointSizeF());
    EXPECT_FALSE(card->action(1).isVisibleTo(view.get())) << "detailed reports wait behind the group";
    card->action(0).button().click();
    settle();

    ASSERT_TRUE(view->diagnosticPreview().has_value());
    const auto preview = *view->diagnosticPreview();
    EXPECT_EQ(preview.privacyMode, DiagnosticPrivacyMode::privacyPreserving);
    EXPECT_EQ(state().statusMessage.value(), "기본 리포트 미리보기 완료");
    auto* sheet = sheetIn(view->diagnosticPreviewSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel().text().toStdString(), "개인정보 보호 진단 리포트");
    EXPECT_EQ(sheet->document().toPlainText().toStdString(), preview.text());
    EXPECT_TRUE(nlohmann::json::parse(preview.data).is_object());

    // Copy: the text when the clipboard takes it, a failure when it does not.
    sheet->copyButton().click();
    EXPECT_EQ(state().statusMessage.value(), "진단 리포트 복사 완료");
    clipboard->takes = false;
    sheet->copyButton().click();
    EXPECT_EQ(state().statusMessage.value(), "진단 리포트를 클립보드에 복사하지 못했습니다");
    ASSERT_EQ(clipboard->copies.size(), 2U);
    EXPECT_EQ(clipboard->copies[0], preview.text());

    // Save: the bytes unchanged; a cancelled panel says nothing; a failed write says why. Each
    // outcome is said in the sheet, which covers the window's status line, and in that line as an
    // export's is, again at a second save.
    const auto target = files / "report.json";
    panels->saveAnswers = {target, std::nullopt, target, files / "missing" / "report.json"};
    const auto saysInTheSheet = [&](const std::string& text) {
        settle();
        EXPECT_TRUE(sheet->outcomeLabel().isVisible());
        EXPECT_EQ(sheet->outcomeLabel().text().toStdString(), text);
        // Beside the document and the buttons, never drawn over them.
        const QRect said = sheet->outcomeLabel().geometry();
        EXPECT_FALSE(said.intersects(sheet->document().geometry()));
        EXPECT_FALSE(said.intersects(sheet->saveButton().parentWidget()->geometry()));
        EXPECT_GE(said.height(), sheet->outcomeLabel().heightForWidth(said.width())) << "every line of it";
        EXPECT_EQ(view->visibleStatusMessage(), text);
    };
    sheet->saveButton().click();
    EXPECT_EQ(state().statusMessage.value(), "진단 리포트 저장 완료");
    saysInTheSheet("진단 리포트 저장 완료");
    ASSERT_TRUE(fileWriter->files.contains(target));
    EXPECT_EQ(fileWriter->files.at(target), preview.data);
    EXPECT_EQ(panels->saveRequests.back(),
              (FakeSettingsFilePanels::Request{"Ulvo 진단 리포트 저장", "Ulvo-Diagnostic-Report.json"}));
    sheet->saveButton().click();
    EXPECT_EQ(state().statusMessage.value(), "진단 리포트 저장 완료");
    saysInTheSheet("진단 리포트 저장 완료");
    // The status line has faded; the same outcome of the next save shows there again.
    queue().advance(30);
    settle();
    ASSERT_EQ(view->visibleStatusMessage(), std::nullopt);
    sheet->saveButton().click();
    saysInTheSheet("진단 리포트 저장 완료");
    fileWriter->failure =
        "cannot create temporary file in " + (files / "missing").string() + ": No such file or directory";
    sheet->saveButton().click();
    EXPECT_EQ(state().statusMessage.value(), "진단 리포트를 저장하지 못했습니다: " + *fileWriter->failure);
    ASSERT_EQ(fileWriter->attempts.size(), 3U) << "the cancelled save wrote nothing";
    EXPECT_EQ(fileWriter->attempts.back(),
              (FakeAtomicFileWriter::Attempt{files / "missing" / "report.json", preview.data}));
    saysInTheSheet(state().statusMessage.value());
    settle();
    EXPECT_TRUE(view->diagnosticPreviewSheet().isPresented()) << "copy and save leave the sheet open";

    sheet->closeButton().click();
    settle();
    EXPECT_FALSE(view->diagnosticPreview().has_value());
    EXPECT_FALSE(view->diagnosticPreviewSheet().isPresented());
}

// Every place in `json` where a text holds a Hangul syllable, as "path: text"; and every member's
// path with its JSON type, which is the document's format.
void reportLanguageWalk(const nlohmann::json& json, const std::string& path, std::vector<std::string>& korean,
                        std::vector<std::string>& shape) {
    shape.push_back(path + " " + json.type_name());
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) reportLanguageWalk(value, path + "/" + key, korean, shape);
    } else if (json.is_array()) {
        for (std::size_t index = 0; index < json.size(); ++index) {
            reportLanguageWalk(json[index], path + "/" + std::to_string(index), korean, shape);
        }
    } else if (json.is_string()) {
        const auto text = QString::fromStdString(json.get<std::string>());
        for (const QChar unit : text) {
            if (unit.unicode() >= 0xAC00 && unit.unicode() <= 0xD7A3) {
                korean.push_back(path + ": " + json.get<std::string>());
                break;
            }
        }
    }
}

// Saved from the report with the desktop's own save dialog, by keys: once the dialog has closed
// the keyboard focus is back on the report's Save button, in the report's window, not in the
// settings window behind it.
TEST_F(SettingsSupportCardTest, SavingWithTheDesktopsDialogLeavesTheFocusOnTheReportsSaveButton) {
    card->setFilePanels(makeDesktopSettingsFilePanels(*view));
    QApplication::setActiveWindow(view.get());
    card->action(0).button().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&card->action(0).button(), Qt::Key_Space);
    settle();
    auto* sheet = sheetIn(view->diagnosticPreviewSheet());
    ASSERT_NE(sheet, nullptr);
    QApplication::setActiveWindow(sheet->window());
    sheet->saveButton().setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &sheet->saveButton());

    for (const bool saves : {true, false}) {
        SCOPED_TRACE(saves ? "saved" : "cancelled");
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            answered = true;
            if (!saves) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString((files / "report.json").string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        ASSERT_TRUE(answered) << "no save dialog opened";
        EXPECT_EQ(QApplication::activeWindow(), sheet->window());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, &sheet->saveButton())
            << focused->metaObject()->className() << " '" << focused->accessibleName().toStdString() << "'";
    }
    EXPECT_TRUE(fileWriter->files.contains(files / "report.json"));
}

// Return presses the report sheet's button that has the focus, as Space does: "파일로 저장…" asks
// for a file, "복사" copies and "닫기" closes, each only by its own action.
TEST_F(SettingsSupportCardTest, ReturnPressesTheReportSheetsFocusedButton) {
    int copies = 0;
    int saves = 0;
    int closes = 0;
    SettingsReportPreviewSheet::Actions actions;
    actions.copy = [&copies]() -> std::optional<std::string> {
        ++copies;
        return std::nullopt;
    };
    actions.save = [&saves]() -> std::optional<std::string> {
        ++saves;
        return std::nullopt;
    };
    actions.close = [&closes] { ++closes; };
    SettingsReportPreviewSheet sheet(*context, SettingsReportKind::diagnosticReport,
                                     DiagnosticPrivacyMode::privacyPreserving, "report", actions);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    settle();
    struct FocusedButtonCase {
        const char* name;
        QAbstractButton* button;
        int copies;
        int saves;
        int closes;
    };
    const FocusedButtonCase cases[] = {
        {"save", &sheet.saveButton(), 0, 1, 0},
        {"copy", &sheet.copyButton(), 1, 1, 0},
        {"close", &sheet.closeButton(), 1, 1, 1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        item.button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), item.button);
        sendKey(*item.button, Qt::Key_Return);
        settle();
        EXPECT_EQ(copies, item.copies);
        EXPECT_EQ(saves, item.saves);
        EXPECT_EQ(closes, item.closes);
    }
}

// The report is read by whoever supports the user, whatever language the user reads: made with
// the interface in English it holds the same labels, badge titles and details, failure reasons
// and messages, in the program's own Korean words, and the same members, as a report made in
// Korean. The status line is left out: each report carries the status of its own language switch.
TEST_F(SettingsSupportCardTest, TheReportKeepsTheProgramsOwnWordsWhateverTheInterfaceLanguage) {
    store().monitorControls().probeDDC(state().displays.value()[1].id);
    ASSERT_TRUE(queue().runUntil([&] { return state().ddcProbeBusyDisplayIDs.value().empty(); }));
    const auto reportIn = [&](Language language) {
        store().storedSettings().setLanguage(language);
        settle();
        card->action(0).button().click();
        settle();
        EXPECT_TRUE(view->diagnosticPreview().has_value());
        if (!view->diagnosticPreview()) return nlohmann::json();
        auto document = nlohmann::json::parse(view->diagnosticPreview()->data);
        if (auto* sheet = sheetIn(view->diagnosticPreviewSheet())) sheet->closeButton().click();
        settle();
        return document;
    };
    const auto withoutStatusLine = [](std::vector<std::string> texts) {
        std::erase_if(texts, [](const std::string& text) { return text.rfind("/appState/statusMessage:", 0) == 0; });
        return texts;
    };
    std::vector<std::string> koreanTexts;
    std::vector<std::string> koreanShape;
    const auto korean = reportIn(Language::korean);
    reportLanguageWalk(korean, "", koreanTexts, koreanShape);
    std::vector<std::string> englishTexts;
    std::vector<std::string> englishShape;
    const auto english = reportIn(Language::english);
    reportLanguageWalk(english, "", englishTexts, englishShape);
    EXPECT_FALSE(withoutStatusLine(koreanTexts).empty()) << "the report says things in the program's words";
    EXPECT_EQ(withoutStatusLine(englishTexts), withoutStatusLine(koreanTexts));
    EXPECT_EQ(englishShape, koreanShape);
    ASSERT_TRUE(english.contains("displays") && english["displays"].size() == 3u);
    const auto& capability = english["displays"][1]["ddc"]["capability"];
    EXPECT_EQ(capability["badgeKind"], "confirmed");
    EXPECT_EQ(capability["badgeTitle"], korean["displays"][1]["ddc"]["capability"]["badgeTitle"]);
    ASSERT_FALSE(capability["controls"].empty());
    EXPECT_EQ(capability["controls"][0]["label"], "모니터 밝기");
}

// A status is stored as the program writes it and said in the language of the moment: the sheet
// and the status line translate it as they show it, so a language switch says it anew, and a report
// made afterwards carries the program's words, whichever language the interface spoke at the press.
TEST_F(SettingsSupportCardTest, AStatusIsStoredAsWrittenAndSaidInTheLanguageOfTheMoment) {
    card->action(0).button().click();
    settle();
    auto* sheet = sheetIn(view->diagnosticPreviewSheet());
    ASSERT_NE(sheet, nullptr);
    sheet->copyButton().click();
    settle();
    EXPECT_EQ(sheet->outcomeLabel().text().toStdString(), "진단 리포트 복사 완료");

    store().storedSettings().setLanguage(Language::english);
    settle();
    EXPECT_EQ(sheet->outcomeLabel().text().toStdString(), "Diagnostic report copied") << "said anew after the switch";
    sheet->copyButton().click();
    settle();
    EXPECT_EQ(state().statusMessage.value(), "진단 리포트 복사 완료");
    EXPECT_EQ(view->statusBar().messageLabel().text().toStdString(), "Diagnostic report copied");

    sheet->closeButton().click();
    settle();
    card->action(0).button().click();
    settle();
    ASSERT_TRUE(view->diagnosticPreview().has_value());
    const auto report = nlohmann::json::parse(view->diagnosticPreview()->data);
    EXPECT_EQ(report["appState"]["statusMessage"], "진단 리포트 복사 완료") << "the status the copy left";
    EXPECT_EQ(view->statusBar().messageLabel().text().toStdString(), "Basic report preview ready");
}

TEST_F(SettingsSupportCardTest, TheReportNamesTheBuildTheApplicationGaveTheViews) {
    const auto reportedEnvironment = [&] {
        card->action(0).button().click();
        settle();
        EXPECT_TRUE(view->diagnosticPreview().has_value());
        if (!view->diagnosticPreview()) return nlohmann::json();
        return nlohmann::json::parse(view->diagnosticPreview()->data)["environment"];
    };
    auto environment = reportedEnvironment();
    EXPECT_EQ(environment["appVersion"], "unknown") << "no bundle information given yet";
    EXPECT_EQ(environment["buildVersion"], "unknown");

    context->setBundleInformation({{"CFBundleShortVersionString", "3.1"}, {"CFBundleVersion", "310"}});
    environment = reportedEnvironment();
    EXPECT_EQ(environment["appName"], "Ulvo");
    EXPECT_EQ(environment["appVersion"], "3.1");
    EXPECT_EQ(environment["buildVersion"], "310");
}

TEST_F(SettingsSupportCardTest, TheDetailedMatrixShowsItsNoticesInTheInterfaceLanguageAndEscapeCloses) {
    card->details().setAnimationDuration(0);
    card->details().titleButton()->click();
    settle();
    ASSERT_TRUE(card->action(3).isVisibleTo(view.get()));
    store().storedSettings().setLanguage(Language::english);
    settle();
    card->action(3).button().click();
    settle();

    ASSERT_TRUE(view->compatibilityMatrixPreview().has_value());
    EXPECT_EQ(view->compatibilityMatrixPreview()->privacyMode, DiagnosticPrivacyMode::hardwareDetails);
    EXPECT_EQ(state().statusMessage.value(), "상세 모니터 호환성 표 미리보기 완료") << "stored as written";
    EXPECT_EQ(view->statusBar().messageLabel().text().toStdString(),
              "Detailed monitor compatibility table preview ready");
    auto* sheet = sheetIn(view->compatibilityMatrixPreviewSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel().text().toStdString(), "Detailed Monitor Compatibility Table");
    ASSERT_EQ(sheet->notes().size(), 3U);
    EXPECT_EQ(sheet->notes()[0]->text().toStdString().rfind("Built from checks you already ran", 0), 0U);

    sendKey(*sheet, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(view->compatibilityMatrixPreview().has_value());
    EXPECT_FALSE(view->compatibilityMatrixPreviewSheet().isPresented());
}

// The matrix sheet shows the document itself, as the report sheet does: its whole JSON text, in a
// monospaced font, every line of it there, whatever the sheet's width and the language; what is
// shown is what is copied.
TEST_F(SettingsSupportCardTest, TheMatrixShowsItsWholeTextMonospacedAndNothingElse) {
    card->action(2).button().click();
    settle();
    ASSERT_TRUE(view->compatibilityMatrixPreview().has_value());
    const auto preview = *view->compatibilityMatrixPreview();
    auto* sheet = sheetIn(view->compatibilityMatrixPreviewSheet());
    ASSERT_NE(sheet, nullptr);
    const QString text = QString::fromStdString(preview.text());
    ASSERT_GT(text.count(u'\n'), 3) << "a document of several lines";

    for (const auto language : {Language::korean, Language::english}) {
        store().storedSettings().setLanguage(language);
        settle();
        const QPlainTextEdit& document = sheet->document();
        EXPECT_TRUE(document.isVisibleTo(sheet)) << rawValue(language);
        EXPECT_EQ(document.toPlainText(), text) << "the whole text, unchanged";
        EXPECT_TRUE(QFontInfo(document.font()).fixedPitch()) << "monospaced";
        EXPECT_TRUE(document.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        // Long lines wrap at the sheet's width rather than running out of sight.
        EXPECT_EQ(document.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        for (const auto* other : sheet->findChildren<QAbstractItemView*>()) {
            EXPECT_FALSE(other->isVisibleTo(sheet)) << "no table in place of the text";
        }
    }
    sheet->copyButton().click();
    ASSERT_FALSE(clipboard->copies.empty());
    EXPECT_EQ(clipboard->copies.back(), preview.text()) << "the text shown is what is copied";
}

} // namespace
} // namespace ulvo::test
