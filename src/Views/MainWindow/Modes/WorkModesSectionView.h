#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ulvo {

class DisplayDetailForm;
class ModesRowButton;
class ModesRoundedPanel;
class StoreBinding;
struct DisplayScene;
struct WorkModeCard;

// The work modes as a grid of cards (cells at least 132 points wide, as many per row as fit) with a
// last card that adds one. Clicking a card applies its work mode's screen colours to every connected
// display; its menu applies it to this display only or to a group, and renames or deletes a custom
// one (after a confirmation). A work mode with saved monitor steps is marked, and those steps are
// never run from here. Main thread only; the form outlives the section.
class WorkModesSectionView final : public QWidget {
public:
    explicit WorkModesSectionView(DisplayDetailForm& form, QWidget* parent = nullptr);
    ~WorkModesSectionView() override;

    void render();

    // What tests reach, in grid order.
    const std::vector<ModesRowButton*>& applyButtons() const { return applyButtons_; }
    const std::vector<ModesRoundedPanel*>& cards() const { return cards_; }
    // Why no work mode can apply (no connected display takes colour tables), above the grid;
    // hidden while they can.
    QLabel& unavailableReasonText() const { return *unavailableReason_; }
    // The menu of the card of `sceneID`; none when the card shows its rename form.
    QMenu* cardMenu(const std::string& sceneID) const;
    QLineEdit* renameField() const { return renameField_; }
    QPushButton* renameSaveButton() const { return renameSave_; }
    QLineEdit* namingField() const { return namingField_; }
    QPushButton* namingSaveButton() const { return namingSave_; }
    QWidget* addCard() const { return addCard_; }
    int columnCount() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void focusAfterRenderOn(const QString& objectName);
    void rebuild();
    ModesRoundedPanel* makeCard(const WorkModeCard& card);
    void addRenameForm(ModesRoundedPanel& card, const DisplayScene& scene);
    void addApplyRow(ModesRoundedPanel& card, const WorkModeCard& content);
    QMenu* makeCardMenu(const DisplayScene& scene, QWidget* menuButton);
    QWidget* makeAddCard();
    void placeCells();

    DisplayDetailForm& form_;
    QGridLayout* grid_ = nullptr;
    QLabel* footnote_ = nullptr;
    QLabel* unavailableReason_ = nullptr;
    // What the last rebuild found: why a work mode reaches no display, and why none reaches the
    // form's display; empty when it can.
    QString workModesUnavailable_;
    QString thisDisplayUnavailable_;
    std::vector<QWidget*> cells_;
    std::vector<ModesRowButton*> applyButtons_;
    std::vector<ModesRoundedPanel*> cards_;
    std::vector<std::pair<std::string, QMenu*>> menus_;
    QLineEdit* renameField_ = nullptr;
    QPushButton* renameSave_ = nullptr;
    QLineEdit* namingField_ = nullptr;
    QPushButton* namingSave_ = nullptr;
    QWidget* addCard_ = nullptr;
    int columns_ = 1;
    // The width every column gets at least: the widest cell's minimum, never below a card's.
    int cellWidth_ = 0;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
