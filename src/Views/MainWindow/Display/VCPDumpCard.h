#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <optional>

#include "Models/DisplayID.h"
#include "Models/DDC/Dump/VCPDumpReport.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

class QLabel;

namespace ulvo {

class ChipButton;
class SegmentedPicker;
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

    SegmentedPicker& privacyPicker() const { return *privacy_; }
    ChipButton& dumpButton() const { return *dump_; }
    ChipButton& cancelButton() const { return *cancel_; }
    ChipButton& copyButton() const { return *copy_; }
    ChipButton& saveButton() const { return *save_; }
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
    std::optional<VCPDumpReport> shownReport_;
    DisplayColorSymbol* icon_ = nullptr;
    DisplayColorStaticTexts texts_;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* note_ = nullptr;
    SegmentedPicker* privacy_ = nullptr;
    ChipButton* dump_ = nullptr;
    ChipButton* cancel_ = nullptr;
    ChipButton* copy_ = nullptr;
    ChipButton* save_ = nullptr;
    QLabel* summary_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
