#pragma once

#include <QString>
#include <cstdint>

class Failure;
class BoardWindow;
class OptionsModel;

// Set-up routines of the board: blanking the cells, the ticket-number labels
// and the board's built-in defaults.
namespace BoardSetup {

// Every cell 1 to 60 blank, whatever its formatting settings.
void blankAllCells(BoardWindow& board);

// Writes the labels in one of the twelve styles (positions of the style list);
// zeroPad not 0 writes every number with at least two digits. Failures are
// reported in a message box.
void numberLabels(BoardWindow& board, int16_t style, int16_t zeroPad);

// The built-in defaults: labels shown, label colours, labels 1 to 60, the
// built-in panel picture for all three backlight modes.
void applyBoardDefaults(BoardWindow& board, OptionsModel& options);

// The full-width text of n ("０" to "９"), with at least two digits when zeroPad.
QString fullWidthNumber(int n, bool zeroPad);

// The word over cell 1 for a style; empty for 10, 11 and every style outside 2 to 11.
QString firstLabelWord(int style);

// The message text of a failure inside numberLabels.
QString seirikenFailureText(const Failure& failure);

}  // namespace BoardSetup
