#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "Views/MainWindow/Display/DisplayColorSectionKit.h"

class QVBoxLayout;

namespace ulvo {

class ChipButton;
class StoreBinding;

// Every generated profile file the store lists (for any display): whom it was made for, whether
// it is in use, its size, values and time; delete one file, or all files known not to be in use,
// each after a confirmation. Whether a file is in use is asked anew on every draw. Main thread only.
class GeneratedColorProfileFilesSection final : public QWidget {
public:
    GeneratedColorProfileFilesSection(DisplayColorSectionEnvironment environment, QWidget* parent = nullptr);
    ~GeneratedColorProfileFilesSection() override;

    void render();

    // The delete buttons of the rows of the last render, in list order, and the clean-up button
    // (null while the list is empty).
    const std::vector<ChipButton*>& deleteButtons() const { return deleteButtons_; }
    ChipButton* deleteUnusedButton() const { return deleteUnused_; }

private:
    DisplayColorSectionEnvironment environment_;
    QVBoxLayout* content_ = nullptr;
    std::vector<ChipButton*> deleteButtons_;
    ChipButton* deleteUnused_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
