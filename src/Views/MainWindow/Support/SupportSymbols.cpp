#include "Views/MainWindow/Support/SupportSymbols.h"

#include "Views/Components/SystemSymbol.h"

namespace ulvo {

// The support page's symbols are the interface's own: one painter draws every symbol a window
// names, so a symbol is drawn the same wherever it shows.
bool isKnownSupportSymbol(std::string_view name) {
    return isKnownSystemSymbol(name);
}

void paintSupportSymbol(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    paintSystemSymbol(painter, name, rect, color);
}

} // namespace ulvo
