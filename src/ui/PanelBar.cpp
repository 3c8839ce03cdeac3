/*
 * Lays one button over the board and keeps it in step with the board's view: the constructor and
 * each viewChanged signal run follow(), which reads the view afresh, so no full-screen flag is
 * stored here.
 */
#include "ui/PanelBar.h"

#include <QPushButton>

#include "ui/BoardWindow.h"

PanelBar::PanelBar(BoardWindow& board, std::function<void()> showPanel)
    : QWidget(&board), board_(board) {
    setObjectName(QStringLiteral("panelBar"));
    showPanel_ = new QPushButton(QStringLiteral("集中操作盤"), this);
    showPanel_->setObjectName(QStringLiteral("cmdShowPanel"));
    showPanel_->setToolTip(QStringLiteral("集中操作盤を表示器の上に出します"));
    // A click here leaves the keyboard focus where it was.
    showPanel_->setFocusPolicy(Qt::NoFocus);
    showPanel_->setStyleSheet(QStringLiteral(
        "QPushButton { color: #c0c0c0; background: #202020; border: 1px solid #606060;"
        " padding: 2px 8px; }"));
    showPanel_->adjustSize();
    resize(showPanel_->size());
    connect(showPanel_, &QPushButton::clicked, this, std::move(showPanel));
    connect(&board, &BoardWindow::viewChanged, this, &PanelBar::follow);
    follow();
}

void PanelBar::follow() {
    // At the screen's top left, clear of the centred board's picture.
    move(8, 8);
    setVisible(board_.view().fullScreen);
    raise();
}
