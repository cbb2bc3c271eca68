#pragma once

#include <QColor>
#include <QWidget>
#include <string>

namespace ulvo {

class ViewContext;

// One support symbol (see paintSupportSymbol), `size` × `size` points. Plain: drawn in the owner's
// colour. Tile: on the component library's soft accent badge tile, the symbol 0.48 of the tile, in
// the surroundings' text colour. Decorative: hidden from accessibility. Main thread only;
// `context` outlives it.
class SupportSymbolView final : public QWidget {
public:
    enum class Look { plain, tile };

    SupportSymbolView(const ViewContext& context, std::string name, double size, Look look = Look::plain,
                      QWidget* parent = nullptr);

    void setSymbol(std::string name);
    void setColor(QColor color);
    const std::string& symbolName() const { return name_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ViewContext& context_;
    std::string name_;
    double size_;
    Look look_;
    QColor color_;
};

} // namespace ulvo
