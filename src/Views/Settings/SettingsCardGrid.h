#pragma once

#include <QWidget>
#include <vector>

class QGridLayout;

namespace ulvo {

// Cards in equal-width columns, 12 points apart, filled row by row; each card keeps its natural
// height at the top of its cell. The column count and the columns' minimum width follow the text
// size (set by the window). Main thread only.
class SettingsCardGrid final : public QWidget {
public:
    explicit SettingsCardGrid(QWidget* parent = nullptr);

    // Appends a card (the grid takes it over).
    void addCard(QWidget* card);
    void setColumns(int count, double minimumWidth);
    int columnCount() const { return columnCount_; }
    const std::vector<QWidget*>& cards() const { return cards_; }

private:
    void arrange();

    QGridLayout* grid_;
    std::vector<QWidget*> cards_;
    int columnCount_ = 2;
    double minimumWidth_ = 280;
};

} // namespace ulvo
