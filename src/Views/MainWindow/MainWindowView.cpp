#include "Views/MainWindow/MainWindowView.h"

namespace ulvo {

MainWindowView::MainWindowView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Ulvo"));
    resize(840, 620);
}

} // namespace ulvo
