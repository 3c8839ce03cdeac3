/*
 * Fills the board with its starting content: dark cells, label texts and default options. Cells
 * and labels are written to the board's state and not to the widgets, while the panel picture is
 * set on the window directly.
 */
#include "ui/BoardSetup.h"

#include "core/BoardState.h"
#include "core/OptionsModel.h"
#include "platform/Failure.h"
#include "ui/BoardWindow.h"

namespace BoardSetup {

void blankAllCells(BoardWindow& board) {
    for (int i = 1; i <= BoardLayout::kCellCount; ++i) board.state().lightAll(i, false);
}

QString fullWidthNumber(int n, bool zeroPad) {
    QString text = QString::number(n);
    // Negative numbers are left out, since the zero would land in front of the minus sign.
    if (zeroPad && n >= 0 && n < 10) text.prepend(u'0');
    // Shifts each ASCII digit to its full-width twin, so 7 becomes U+FF17; a minus sign stays as
    // it is.
    for (auto& ch : text)
        if (ch >= u'0' && ch <= u'9') ch = QChar(0xFF10 + (ch.unicode() - u'0'));
    return text;
}

QString firstLabelWord(int style) {
    switch (style) {
        case 2:
        case 3:
            return QStringLiteral("な し");
        case 4:
        case 5:
            return QStringLiteral("無 券");
        case 6:
        case 7:
            return QStringLiteral("券なし");
        case 8:
        case 9:
            return QStringLiteral("券無し");
        default:
            return QString();
    }
}

QString seirikenFailureText(const Failure& failure) {
    return QStringLiteral("エラーです！\r\n\r\nコード：") + QString::number(failure.number()) +
           QStringLiteral("\r\n\r\n内容：") + failure.description() +
           QStringLiteral("\r\n\r\nモジュール：IniIO-SeirikenNumSet( )");
}

void numberLabels(BoardWindow& board, int16_t style, int16_t zeroPad) {
    BoardState& state = board.state();
    try {
        const QString word = firstLabelWord(style);
        // In styles 0 and 1 label 1 carries a number and needs the numeral face. From style 2 on
        // it carries the word, which is empty for 10 and 11 and so blanks the label.
        if (style < 2) {
            state.setLabelFace(1, QStringLiteral("K_NumC1"));
        } else {
            state.setLabel(1, {word, QStringLiteral("ＭＳ Ｐゴシック")});
        }
        // Comes after label 1 has been handled, so a style outside 0 to 11 still changes that
        // label but leaves the other 59 alone.
        if (style < 0 || style > 11) return;

        const bool pad = zeroPad != 0;
        const auto T = [pad](int n) { return fullWidthNumber(n, pad); };
        const int n = BoardLayout::kCellCount;
        if (style == 0) {
            for (int i = 1; i <= n; ++i) state.setLabelText(i, T(i));
        } else if (style == 1) {
            // Counts from 0: label 1 shows 0 and label 60 shows 59.
            for (int i = 1; i <= n; ++i) state.setLabelText(i, T(i - 1));
        } else if (style % 2 == 0) {
            // Even styles count on after the word: label 2 shows 1 and label 60 shows 59.
            for (int i = 2; i <= n; ++i) state.setLabelText(i, T(i - 1));
        } else {
            // Odd styles keep the cell's own number: label 2 shows 2.
            for (int i = 2; i <= n; ++i) state.setLabelText(i, T(i));
        }
    } catch (const Failure& f) {
        // The failure ends the numbering where it stands; labels written before it are not put
        // back.
        board.messages().show(&board, seirikenFailureText(f), QStringLiteral("エラー！"),
                              MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Error);
    }
}

void applyBoardDefaults(BoardWindow& board, OptionsModel& options) {
    options.set(opt::labelsShown, true);
    options.set(opt::labelColourOff, 0xFFFFFF);
    options.set(opt::labelColourOn1, 0xC0FFC0);
    options.set(opt::labelColourOn2, 0xC0FFC0);
    numberLabels(board, 0, 0);
    // Picture 0 is only read here, so it must be loaded before this call; the two lines below
    // overwrite the pictures of modes 1 and 2 with it.
    board.setPicture(board.backlightPicture(0));
    board.backlightPicture(1) = board.backlightPicture(0);
    board.backlightPicture(2) = board.backlightPicture(0);
}

}  // namespace BoardSetup
