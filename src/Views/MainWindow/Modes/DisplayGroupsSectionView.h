#pragma once

#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ulvo {

class DisplayDetailForm;
class DisclosureGroup;
class StoreBinding;

// The display groups: the brightness-sync scope, the saved groups each with its summary, a colour
// sync menu (copies chosen software colour values from the form's display to the group's other
// connected members) and a delete after confirmation, and the naming row that groups every
// connected display under a new name. With exactly one display connected it all folds into a
// disclosure under a short explanation. Main thread only; the form outlives the section.
class DisplayGroupsSectionView final : public QWidget {
public:
    explicit DisplayGroupsSectionView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~DisplayGroupsSectionView() override;

    void render();

    QComboBox* scopePicker() const { return scopePicker_; }
    QLineEdit* namingField() const { return namingField_; }
    QPushButton* namingSaveButton() const { return namingSave_; }
    // Present only with exactly one connected display.
    DisclosureGroup* singleDisplayDisclosure() const { return disclosure_; }

private:
    void buildManagement(QVBoxLayout* into, QWidget* owner);

    DisplayDetailForm& form_;
    QVBoxLayout* root_ = nullptr;
    QComboBox* scopePicker_ = nullptr;
    QLineEdit* namingField_ = nullptr;
    QPushButton* namingSave_ = nullptr;
    DisclosureGroup* disclosure_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
