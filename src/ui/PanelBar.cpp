#include "ui/PanelBar.h"

#include <QPushButton>

#include "ui/BoardWindow.h"

PanelBar::PanelBar(BoardWindow& board, std::function<void()> showPanel)
    : QWidget(&board), board_(board) {
    setObjectName(QStringLiteral("panelBar"));
    cmdShowPanel = new QPushButton(QStringLiteral("集中操作盤"), this);
    cmdShowPanel->setObjectName(QStringLiteral("cmdShowPanel"));
    cmdShowPanel->setToolTip(QStringLiteral("集中操作盤を表示器の上に出します"));
    cmdShowPanel->setFocusPolicy(Qt::NoFocus);
    cmdShowPanel->setStyleSheet(QStringLiteral(
        "QPushButton { color: #c0c0c0; background: #202020; border: 1px solid #606060;"
        " padding: 2px 8px; }"));
    cmdShowPanel->adjustSize();
    resize(cmdShowPanel->size());
    connect(cmdShowPanel, &QPushButton::clicked, this, std::move(showPanel));
    connect(&board, &BoardWindow::viewChanged, this, &PanelBar::follow);
    follow();
}

void PanelBar::follow() {
    // At the screen's top left, clear of the centred board's picture.
    move(8, 8);
    setVisible(board_.view().fullScreen);
    raise();
}
