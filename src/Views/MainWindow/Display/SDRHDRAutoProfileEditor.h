#pragma once

#include <QWidget>
#include <memory>

#include "Models/DisplayID.h"
#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

class QCheckBox;
class QComboBox;
class QVBoxLayout;

namespace ulvo {

class DisclosureGroup;
class StoreBinding;

// The SDR/HDR automatic profile editor of one display: the switch, and in its setup disclosure one
// profile picker per range (or an empty view with a refresh) and the reason switching cannot be
// turned on. Holds no choice of its own: every change goes to the store and shows once the store
// publishes it. Main thread only.
class SDRHDRAutoProfileEditor final : public QWidget {
public:
    SDRHDRAutoProfileEditor(DisplayColorSectionEnvironment environment, DisplayID displayID, QWidget* parent = nullptr);
    ~SDRHDRAutoProfileEditor() override;

    void render();

    QCheckBox& autoSwitchToggle() const { return *toggle_; }
    DisclosureGroup& setupDisclosure() const { return *disclosure_; }
    // The pickers of the last render; null while the display has no profiles.
    QComboBox* sdrPicker() const { return sdrPicker_; }
    QComboBox* hdrPicker() const { return hdrPicker_; }

private:
    DisplayColorSectionEnvironment environment_;
    DisplayID displayID_;
    QCheckBox* toggle_ = nullptr;
    DisclosureGroup* disclosure_ = nullptr;
    QVBoxLayout* setup_ = nullptr;
    QComboBox* sdrPicker_ = nullptr;
    QComboBox* hdrPicker_ = nullptr;
    DisplayColorStaticTexts texts_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
