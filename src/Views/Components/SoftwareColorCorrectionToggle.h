#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <memory>

class QLabel;

namespace ulvo {

class ViewContext;
class StoreBinding;

// A small two-state switch, custom-painted from the theme tokens: on, its track is the accent
// colour and the knob sits on the right.
class SwitchButton final : public QAbstractButton {
public:
    SwitchButton(const ViewContext& context, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ViewContext& context_;
};

// The panel with one switch that decides whether saved software colour values reach the screens.
// It holds no state: it shows the store's published setting and sends every flip to the store,
// whose answer (including a refusal) is what the switch then shows. Main thread only; `context`
// outlives the view.
class SoftwareColorCorrectionToggle final : public QWidget {
public:
    SoftwareColorCorrectionToggle(const ViewContext& context, bool compact, QWidget* parent = nullptr);
    ~SoftwareColorCorrectionToggle() override;

    QAbstractButton& switchButton() const { return *switch_; }
    QLabel& label() const { return *label_; }
    QLabel& detailLabel() const { return *detail_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    bool compact_;
    SwitchButton* switch_;
    QLabel* label_;
    QLabel* detail_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
