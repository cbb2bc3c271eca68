#pragma once

#include <QWidget>

namespace ulvo {

// The main window. For now it is the empty frame the display pages will fill.
class MainWindowView : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowView(QWidget* parent = nullptr);
};

} // namespace ulvo
