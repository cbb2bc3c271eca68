#pragma once

#include <QWidget>
#include <memory>
#include <string>

namespace ulvo {

class QuillaneViewContext;
class StoreBinding;

// A named symbol on a soft accent tile, `size` × `size` points (tile corner radius 0.3 × size,
// accentSoft 0.34 dark / 0.52 light, border 0.7; the symbol 0.48 × size in the surroundings' text
// colour). Decorative: hidden from accessibility. Main thread only; `context` outlives it.
class QuillaneCuteSymbolIcon final : public QWidget {
public:
    QuillaneCuteSymbolIcon(const QuillaneViewContext& context, std::string systemName, double size,
                           QWidget* parent = nullptr);
    ~QuillaneCuteSymbolIcon() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QuillaneViewContext& context_;
    std::string systemName_;
    double size_;
    std::unique_ptr<StoreBinding> binding_;
};

} // namespace ulvo
