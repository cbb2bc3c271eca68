#pragma once

#include <QWidget>
#include <memory>

#include "Models/Components/NumericAdjustmentInput.h"

class QLabel;
class QLineEdit;

namespace ulvo {

class NumericEditCoordinator;
class ViewContext;
class StoreBinding;

// The small typed-entry box at the end of a slider row: shows the row's value as plain, unit-less
// text with the unit in a label beside it, commits a typed value on Return (or when the form's
// apply asks every pending input to commit), and restores the value's text on Escape. Inside a
// form that carries a numeric edit coordinator (see NumericEditEnvironment.h) it registers
// while it is shown. Losing focus commits nothing: the typed text stays pending.
class NumericAdjustmentInputField final : public QWidget {
    Q_OBJECT
public:
    NumericAdjustmentInputField(ViewContext& context, NumericAdjustmentInputConfiguration configuration,
                                QWidget* parent = nullptr);
    ~NumericAdjustmentInputField() override;

    // New inputs from the row (its draft value among them).
    void setConfiguration(NumericAdjustmentInputConfiguration configuration);
    // Re-reads the language, text size and theme. Also runs by itself after any of them changes, so
    // the text keeps its contrast when the appearance switches while the field is on screen.
    void render();

    const NumericAdjustmentInputModel& model() const { return *model_; }
    QLineEdit& textBox() const { return *textBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void syncText();

    ViewContext& context_;
    std::unique_ptr<NumericAdjustmentInputModel> model_;
    QLineEdit* textBox_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
