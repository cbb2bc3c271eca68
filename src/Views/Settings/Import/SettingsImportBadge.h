#pragma once

#include <QColor>
#include <QLabel>
#include <string>

namespace ulvo {

// A change-plan badge: a drawn symbol and a short text on a capsule, padded 7 points left and
// right and 4 top and bottom. The text takes the label's font; symbol and text share one colour.
// Main thread only.
class SettingsImportBadge final : public QLabel {
public:
    explicit SettingsImportBadge(QWidget* parent = nullptr);
    void setBadge(const QString& text, std::string symbol, QColor ink, QColor fill);
    QColor fill() const { return fill_; }
    QColor ink() const { return ink_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    QColor ink_;
    QColor fill_;
};

} // namespace ulvo
