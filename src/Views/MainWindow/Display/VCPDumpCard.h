#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <optional>

#include "Models/DisplayID.h"
#include "Models/DDC/Dump/UlvoVCPDumpReport.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

class QLabel;

namespace ulvo {

class QuillaneChipButton;
class QuillaneSegmentedPicker;
class StoreBinding;
class VCPDumpPasteboard;
class VCPDumpSavePanel;

// The VCP dump card of the page's display: reads the monitor's standard VCP codes into a report
// (the privacy mode chosen here), cancels a running dump, and copies the last report to the
// clipboard or saves it as a JSON file. Dumps, cancels and reports on the page's own display.
// Copy and save report their outcome, failures included, in the store's status line.
// Main thread only.
class VCPDumpCard final : public QWidget {
public:
    VCPDumpCard(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent = nullptr);
    ~VCPDumpCard() override;

    void setDisplayID(DisplayID displayID);
    // Replaces the clipboard and the save dialog (tests); both must outlive the card.
    void setExportServices(VCPDumpPasteboard& pasteboard, VCPDumpSavePanel& savePanel);
    void render();

    QuillaneSegmentedPicker& privacyPicker() const { return *privacy_; }
    QuillaneChipButton& dumpButton() const { return *dump_; }
    QuillaneChipButton& cancelButton() const { return *cancel_; }
    QuillaneChipButton& copyButton() const { return *copy_; }
    QuillaneChipButton& saveButton() const { return *save_; }
    QLabel& summaryLabel() const { return *summary_; }

private:
    void startDump();
    void copyReport();
    void saveReport();
    void reportResult(const std::string& message);

    DisplayColorSectionEnvironment environment_;
    DisplayID displayID_;
    std::unique_ptr<VCPDumpPasteboard> ownPasteboard_;
    std::unique_ptr<VCPDumpSavePanel> ownSavePanel_;
    VCPDumpPasteboard* pasteboard_ = nullptr;
    VCPDumpSavePanel* savePanel_ = nullptr;
    // The report as the card last showed it: copy and save take this one.
    std::optional<UlvoVCPDumpReport> shownReport_;
    DisplayColorSymbol* icon_ = nullptr;
    DisplayColorStaticTexts texts_;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* note_ = nullptr;
    QuillaneSegmentedPicker* privacy_ = nullptr;
    QuillaneChipButton* dump_ = nullptr;
    QuillaneChipButton* cancel_ = nullptr;
    QuillaneChipButton* copy_ = nullptr;
    QuillaneChipButton* save_ = nullptr;
    QLabel* summary_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
