/*
 * Keeps cards in a list and places them in a grid by list index. Adding a card or changing the
 * column settings rebuilds the whole placement through arrange().
 */
#include "Views/Settings/SettingsCardGrid.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>

namespace ulvo {

SettingsCardGrid::SettingsCardGrid(QWidget* parent) : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsCardGrid::addCard(QWidget* card) {
    if (!card) return;
    card->setParent(this);
    cards_.push_back(card);
    arrange();
}

void SettingsCardGrid::setColumns(int count, double minimumWidth) {
    // At least 1, because arrange() divides by this count.
    count = std::max(1, count);
    if (count == columnCount_ && minimumWidth == minimumWidth_) return;
    columnCount_ = count;
    minimumWidth_ = minimumWidth;
    arrange();
}

void SettingsCardGrid::arrange() {
    for (QWidget* card : cards_) grid_->removeWidget(card);
    // QGridLayout keeps columns once used. Going from 3 to 2 without this reset would leave the
    // empty third column its stretch and minimum width.
    for (int column = 0; column < grid_->columnCount(); ++column) {
        grid_->setColumnStretch(column, 0);
        grid_->setColumnMinimumWidth(column, 0);
    }
    for (int column = 0; column < columnCount_; ++column) {
        grid_->setColumnStretch(column, 1);
        grid_->setColumnMinimumWidth(column, static_cast<int>(std::lround(minimumWidth_)));
    }
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        // Row by row: with 3 columns, index 4 lands in row 1, column 1.
        const int row = static_cast<int>(index) / columnCount_;
        const int column = static_cast<int>(index) % columnCount_;
        grid_->addWidget(cards_[index], row, column, Qt::AlignTop);
        cards_[index]->show();
    }
}

} // namespace ulvo
