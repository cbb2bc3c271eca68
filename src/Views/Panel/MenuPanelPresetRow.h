#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace ulvo {

class QuillaneViewContext;
struct DisplaySnapshot;

// The preset row: which preset the selected display matches now and a menu that applies another
// one to that display (the current one's entry is checked and disabled), with a last entry that
// opens the presets of the main window. Drawn afresh at every render. Main thread only.
class MenuPanelPresetRow final : public QWidget {
    Q_OBJECT
public:
    // `openPresets` opens the main window at its presets.
    MenuPanelPresetRow(QuillaneViewContext& context, std::function<void()> openPresets, QWidget* parent = nullptr);

    void render(const DisplaySnapshot& display);

    QString currentPresetText() const;
    QMenu& menu() const { return *menu_; }
    QToolButton& menuButton() const { return *button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuillaneViewContext& context_;
    std::function<void()> openPresets_;
    QLabel* caption_;
    QLabel* current_;
    QToolButton* button_;
    QMenu* menu_;
};

} // namespace ulvo
