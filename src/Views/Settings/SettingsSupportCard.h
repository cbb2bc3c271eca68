#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "Models/DDCCompatibility/DDCCompatibilityMatrixPreview.h"
#include "Models/Diagnostics/DiagnosticPrivacyMode.h"
#include "Models/Diagnostics/DiagnosticReportPreview.h"
#include "Models/Settings/SettingsReportPreview.h"

namespace ulvo {

class DisclosureGroup;
class WrappingLabel;
class SettingsActionCard;
class SettingsClipboard;
class SettingsFilePanels;
class SettingsView;
class StoreBinding;

// The "지원" card: builds the diagnostic report or the DDC compatibility matrix from the store's
// current state (basic, or detailed behind a collapsed group meant for support staff) and opens
// its preview; only from there can the text be copied or the bytes saved. Building probes no
// monitor and writes nothing; copying and saving say whether they really happened, in the status
// line (each time, as exporting the settings does) and in the preview that asked. Main thread only;
// `view` outlives the card.
class SettingsSupportCard final : public QWidget {
public:
    explicit SettingsSupportCard(SettingsView& view, QWidget* parent = nullptr);
    ~SettingsSupportCard() override;

    // The clipboard and the save panel from now on (the desktop's by default). Saves go through
    // the view context's file writer.
    void setClipboard(std::unique_ptr<SettingsClipboard> clipboard);
    void setFilePanels(std::unique_ptr<SettingsFilePanels> panels);

    void prepareDiagnosticPreview(DiagnosticPrivacyMode privacyMode);
    void prepareCompatibilityMatrixPreview(DiagnosticPrivacyMode privacyMode);
    // Each returns what it reported, in the interface language; a save whose panel was cancelled
    // reports nothing.
    std::string copyDiagnosticPreview(const DiagnosticReportPreview& preview);
    std::string copyCompatibilityMatrixPreview(const DDCCompatibilityMatrixPreview& preview);
    std::optional<std::string> saveDiagnosticPreview(const DiagnosticReportPreview& preview);
    std::optional<std::string> saveCompatibilityMatrixPreview(const DDCCompatibilityMatrixPreview& preview);

    // The four actions: the basic report, then (inside the group) the detailed report and the
    // two matrices.
    SettingsActionCard& action(int index) const;
    DisclosureGroup& details() const { return *details_; }

private:
    void render();
    std::string copyText(SettingsReportKind kind, const std::string& text);
    std::optional<std::string> saveData(SettingsReportKind kind, const std::string& data);

    SettingsView& view_;
    std::unique_ptr<SettingsClipboard> clipboard_;
    std::unique_ptr<SettingsFilePanels> panels_;
    SettingsActionCard* actions_[4];
    DisclosureGroup* details_;
    WrappingLabel* note_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
