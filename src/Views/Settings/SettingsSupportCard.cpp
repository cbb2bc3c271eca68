/*
 * Four actions each make a report from the store, and when preparing it yields data the result
 * goes to the settings view as a preview. The view then calls one of the two builders registered
 * here, which makes the sheet around that preview. The sheet's copy, save and close callbacks lead
 * back into this card, so a round trip runs card, view, sheet, card. Copying has one shared path
 * and saving another, and the report kind tells the two reports apart there.
 */
#include "Views/Settings/SettingsSupportCard.h"

#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "Models/DDCCompatibility/DDCCompatibilityMatrix.h"
#include "Models/Diagnostics/DiagnosticEnvironment.h"
#include "Models/Diagnostics/DiagnosticReportCoder.h"
#include "Platform/AtomicFileWriter.h"
#include "Services/Diagnostics/OperatingSystemVersion.h"
#include "Services/DisplayStore/DisplayStoreDiagnosticOperations.h"
#include "Services/DisplayStore/DisplayStoreDisplayOperations.h"
#include "Views/Bridge/StoreBinding.h"
#include "Views/Components/DisclosureGroup.h"
#include "Views/Components/ViewContext.h"
#include "Views/Components/WrappingLabel.h"
#include "Views/Settings/Import/SettingsImportStyle.h"
#include "Views/Settings/SettingsActionCard.h"
#include "Views/Settings/SettingsClipboard.h"
#include "Views/Settings/SettingsFilePanels.h"
#include "Views/Settings/SettingsReportPreviewSheet.h"
#include "Views/Settings/SettingsSectionCard.h"
#include "Views/Settings/SettingsView.h"

namespace ulvo {
namespace {

struct SupportActionRow {
    const char* title;
    const char* detail;
};
// The order counts: the constructor pairs entry N with `runs[N]`, and `action(N)` returns the card
// made from both. Moving a row here without moving its run would put a title on the wrong report.
constexpr SupportActionRow supportActionRows[4] = {
    {"리포트 미리보기", "공유 전에 내용을 먼저 보여줍니다."},
    {"상세 리포트", "지원 담당자가 요청했을 때만 사용하세요. 모델·해상도·DDC 상태를 포함하지만 고유번호와 파일 "
                    "위치는 계속 가립니다."},
    {"모니터 호환성 표 미리보기", "지금 연결된 화면에서 이미 확인한 DDC/CI 응답 결과만 표로 모읍니다. 새로 "
                                  "확인하거나 모니터 값을 쓰지 않습니다."},
    {"모니터 호환성 표 · 상세", "화면 이름과 식별자까지 포함한 표입니다. 지원 담당자가 요청했을 때만 공유하세요."},
};

} // namespace

// The settings view creates this card inside its own constructor, before its status bar model
// exists. Nothing here may therefore call `presentStatusMessage`; using the view's context and
// registering the builders is fine at that point.
SettingsSupportCard::SettingsSupportCard(SettingsView& view, QWidget* parent)
    : QWidget(parent), view_(view), clipboard_(makeDesktopSettingsClipboard()),
      panels_(makeDesktopSettingsFilePanels(view)) {
    setObjectName(QStringLiteral("SettingsSupportCard"));
    auto& context = view_.context();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new SettingsSectionCard(context, "지원", Glyph::diagnostics, SettingsInk::accent, this);
    using Mode = DiagnosticPrivacyMode;
    // Same order as `supportActionRows`. Index 1, for example, is the detailed report:
    // `hardwareDetails` on the diagnostic path.
    const std::function<void()> runs[4] = {
        [this] { prepareDiagnosticPreview(Mode::privacyPreserving); },
        [this] { prepareDiagnosticPreview(Mode::hardwareDetails); },
        [this] { prepareCompatibilityMatrixPreview(Mode::privacyPreserving); },
        [this] { prepareCompatibilityMatrixPreview(Mode::hardwareDetails); },
    };
    auto* detailsContent = new QWidget;
    auto* detailsColumn = new QVBoxLayout(detailsContent);
    detailsColumn->setContentsMargins(0, 6, 0, 0);
    detailsColumn->setSpacing(10);
    for (int index = 0; index < 4; ++index) {
        actions_[index] = new SettingsActionCard(context, supportActionRows[index].title,
                                                 supportActionRows[index].detail, ChipProminence::neutral, runs[index]);
        // Index 0 stays in plain sight on the card; 1 to 3 go into the group's content.
        if (index == 0) {
            card->contentLayout()->addWidget(actions_[index]);
        } else {
            detailsColumn->addWidget(actions_[index]);
        }
    }
    note_ = makeSettingsImportLabel(detailsContent);
    detailsColumn->addWidget(note_);
    // The title is empty only until the first `render`, which sets it in the interface language.
    details_ = new DisclosureGroup(context, QString(), detailsContent, false, card);
    details_->setTitleStyle(FontStyle::caption);
    card->contentLayout()->addWidget(details_);
    column->addWidget(card);

    // The view runs this from `setDiagnosticPreview` and passes a reference to the preview it
    // holds. The callbacks capture their own copy, because closing resets the view's preview and
    // would leave a reference dangling.
    view_.setDiagnosticPreviewSheetBuilder([this](const DiagnosticReportPreview& preview) -> QWidget* {
        return new SettingsReportPreviewSheet(
            view_.context(), SettingsReportKind::diagnosticReport, preview.privacyMode, preview.text(),
            {[this, preview] { return std::optional(copyDiagnosticPreview(preview)); },
             [this, preview] { return saveDiagnosticPreview(preview); },
             [this] { view_.setDiagnosticPreview(std::nullopt); }});
    });
    view_.setCompatibilityMatrixPreviewSheetBuilder(
        [this](const DDCCompatibilityMatrixPreview& preview) -> QWidget* {
            // Built like the diagnostic sheet, with its own copy of the preview, but closing
            // clears the view's matrix preview and leaves the diagnostic one alone.
            return new SettingsReportPreviewSheet(
                view_.context(), SettingsReportKind::compatibilityMatrix, preview.privacyMode, preview.text(),
                {[this, preview] { return std::optional(copyCompatibilityMatrixPreview(preview)); },
                 [this, preview] { return saveCompatibilityMatrixPreview(preview); },
                 [this] { view_.setCompatibilityMatrixPreview(std::nullopt); }});
        });

    // Created last because `render` uses `note_` and `details_`, which must exist before
    // `renderNow` runs.
    binding_ = std::make_unique<StoreBinding>(context.mainQueue(), [this] { render(); });
    context.watchEnvironment(*binding_);
    binding_->renderNow();
}

// Sets again the texts this card translates itself; the action cards were given their source texts
// and the context at construction.
void SettingsSupportCard::render() {
    auto& context = view_.context();
    note_->setText(context.text("평소에는 기본 리포트만으로 충분합니다."));
    styleSettingsImportLabel(*note_, context, FontStyle::caption, std::nullopt, true);
    details_->setTitle(context.text("지원 담당자용 상세 정보"));
}

// Defined here, where the types behind the `unique_ptr` members are complete; the header only
// declares them.
SettingsSupportCard::~SettingsSupportCard() = default;

// `copyText` reads the member at each copy, so a sheet that is already open uses the new clipboard
// too. It must not be null, as it is called without a check.
void SettingsSupportCard::setClipboard(std::unique_ptr<SettingsClipboard> clipboard) {
    clipboard_ = std::move(clipboard);
}

// Read at each save, like the clipboard at each copy, and must not be null either.
void SettingsSupportCard::setFilePanels(std::unique_ptr<SettingsFilePanels> panels) {
    panels_ = std::move(panels);
}

// `index` must be 0 to 3; it is not checked.
SettingsActionCard& SettingsSupportCard::action(int index) const {
    return *actions_[index];
}

// Takes the store's state at the moment of the call, encodes it and lets
// `SettingsReportPreview::prepare` decide between a preview and a message alone. The open sheet
// keeps this snapshot: later changes in the store do not reach it.
void SettingsSupportCard::prepareDiagnosticPreview(DiagnosticPrivacyMode privacyMode) {
    auto& context = view_.context();
    const DisplayStoreFacets& store = context.facets();
    const auto environment =
        DiagnosticEnvironment::current(context.bundleInformation(), operatingSystemVersionString());
    const auto report = store.diagnostics.makeDiagnosticReport(environment, store.displays.now(), privacyMode);
    const auto prepared = SettingsReportPreview::prepare(SettingsReportKind::diagnosticReport, privacyMode,
                                                         DiagnosticReportCoder{}.encode(report), context.language());
    // Without data no sheet is opened, and a preview the view already holds stays as it is.
    if (prepared.data) {
        DiagnosticReportPreview preview;
        preview.data = *prepared.data;
        preview.privacyMode = privacyMode;
        view_.setDiagnosticPreview(std::move(preview));
    }
    // Runs with or without data, so a failed preparation is reported too. This sets only the
    // store's message, whereas copying and saving go through the view, which also hands the text
    // to its status bar model.
    store.displays.assignStatusMessage(prepared.statusMessage);
}

// The matrix counterpart of `prepareDiagnosticPreview`: the same steps, but the matrix encodes
// itself and needs no environment.
void SettingsSupportCard::prepareCompatibilityMatrixPreview(DiagnosticPrivacyMode privacyMode) {
    auto& context = view_.context();
    const DisplayStoreFacets& store = context.facets();
    const auto matrix = store.diagnostics.makeDDCCompatibilityMatrix(privacyMode, store.displays.now());
    const auto prepared = SettingsReportPreview::prepare(SettingsReportKind::compatibilityMatrix, privacyMode,
                                                         matrix.jsonData(), context.language());
    if (prepared.data) {
        DDCCompatibilityMatrixPreview preview;
        preview.data = *prepared.data;
        preview.privacyMode = privacyMode;
        view_.setCompatibilityMatrixPreview(std::move(preview));
    }
    store.displays.assignStatusMessage(prepared.statusMessage);
}

std::string SettingsSupportCard::copyText(SettingsReportKind kind, const std::string& text) {
    // The clipboard's own result is passed back through the callback, so the outcome text can
    // depend on whether the copy took place.
    auto outcome = SettingsReportPreview::copy(
        kind, text, [this](const std::string& copied) { return clipboard_->copyPlainText(copied); });
    view_.presentStatusMessage(outcome);
    return outcome;
}

std::optional<std::string> SettingsSupportCard::saveData(SettingsReportKind kind, const std::string& data) {
    auto& context = view_.context();
    const auto destination =
        panels_->chooseSaveLocation(context.text(SettingsReportPreview::savePanelTitle(kind)).toStdString(),
                                    std::string(SettingsReportPreview::defaultFileName(kind)));
    // Cancelled: nothing is written, and the status line keeps what it showed.
    if (!destination) return std::nullopt;
    // Shown again at every save, as an export's outcome is: the same text twice is two saves.
    const auto writer = context.fileWriter();
    auto outcome = SettingsReportPreview::save(kind, data, *destination, *writer, context.language());
    view_.presentStatusMessage(outcome);
    return outcome;
}

std::string SettingsSupportCard::copyDiagnosticPreview(const DiagnosticReportPreview& preview) {
    return copyText(SettingsReportKind::diagnosticReport, preview.text());
}

std::string SettingsSupportCard::copyCompatibilityMatrixPreview(const DDCCompatibilityMatrixPreview& preview) {
    return copyText(SettingsReportKind::compatibilityMatrix, preview.text());
}

// Saves `preview.data`, the prepared bytes, while copying uses `preview.text()`.
std::optional<std::string> SettingsSupportCard::saveDiagnosticPreview(const DiagnosticReportPreview& preview) {
    return saveData(SettingsReportKind::diagnosticReport, preview.data);
}

std::optional<std::string> SettingsSupportCard::saveCompatibilityMatrixPreview(
    const DDCCompatibilityMatrixPreview& preview) {
    return saveData(SettingsReportKind::compatibilityMatrix, preview.data);
}

} // namespace ulvo
