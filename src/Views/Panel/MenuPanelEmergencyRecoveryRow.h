#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

namespace ulvo {

class MenuPanelEmergencyRecoveryConfirmation;
class MenuPanelPaintedButton;
class MenuPanelSymbol;
class ViewContext;

// The last section of the panel: emergency recovery in two steps. The idle face offers "실행";
// the confirmation face asks to wait, then shows "복구 실행" in the same place (a spinner holds the
// place while arming) beside "취소". The confirmation it draws belongs to the panel, which clears
// it whenever the panel is left. Main thread only; the context and the confirmation must outlive it.
class MenuPanelEmergencyRecoveryRow final : public QWidget {
    Q_OBJECT
public:
    MenuPanelEmergencyRecoveryRow(ViewContext& context, MenuPanelEmergencyRecoveryConfirmation& confirmation,
                                  QWidget* parent = nullptr);

    void render();

    MenuPanelPaintedButton& startButton() const { return *start_; }
    MenuPanelPaintedButton& runButton() const { return *run_; }
    MenuPanelPaintedButton& cancelButton() const { return *cancel_; }
    QWidget& armingIndicator() const { return *arming_; }
    bool showsConfirmation() const;
    bool isVerticalConfirmation() const;
    QString confirmationCopyText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeConfirmation();

    ViewContext& context_;
    MenuPanelEmergencyRecoveryConfirmation& confirmation_;
    QWidget* idle_;
    MenuPanelSymbol* idleIcon_;
    QLabel* idleLabel_;
    QLabel* hotKeyChip_;
    MenuPanelPaintedButton* start_;
    QWidget* confirm_;
    QBoxLayout* confirmLayout_;
    QWidget* copy_;
    QLabel* copyTitle_;
    QLabel* copyText_;
    QWidget* actions_;
    MenuPanelPaintedButton* run_;
    QWidget* arming_;
    MenuPanelPaintedButton* cancel_;
};

} // namespace ulvo
