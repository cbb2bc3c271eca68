#pragma once

#include <QWidget>
#include <memory>

#include "Models/DisplayID.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

namespace ulvo {

class DisplayLabCard;
class VCPDumpCard;

// The second half of the Display page's advanced disclosure: the "기능 및 VCP 세부 정보" card with the
// VCP dump card, then the display lab card. Main thread only.
class AdvancedDisplayDetails final : public QWidget {
public:
    AdvancedDisplayDetails(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent = nullptr);
    ~AdvancedDisplayDetails() override;

    VCPDumpCard& vcpDumpCard() const { return *dump_; }
    DisplayLabCard& displayLabCard() const { return *lab_; }

private:
    VCPDumpCard* dump_ = nullptr;
    DisplayLabCard* lab_ = nullptr;
};

} // namespace ulvo
