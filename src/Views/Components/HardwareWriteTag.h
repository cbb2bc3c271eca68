#pragma once

#include <QLabel>
#include <memory>

namespace ulvo {

class ViewContext;
class StoreBinding;

// The tag beside a control whose value goes straight into the monitor's own settings rather than
// through the computer's colour output: "직접 적용" with a tap symbol, on one line, in the warning
// colour on a faint warning tile. It explains itself in a tool tip and speaks "모니터 자체 설정에
// 직접 적용". `compact` uses the smaller caption and padding. Main thread only; `context` outlives it.
class HardwareWriteTag final : public QLabel {
public:
    HardwareWriteTag(const ViewContext& context, bool compact, QWidget* parent = nullptr);
    ~HardwareWriteTag() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    const ViewContext& context_;
    bool compact_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
