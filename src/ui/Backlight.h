#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

class Failure;
class BoardWindow;
class MessageBoxes;
class OptionsModel;

// The board's backlight OFF, ON1, ON2: each mode has its own panel picture
// (built-in, or a user picture chosen in the options) and its own colour of
// the ticket-number labels.
namespace Backlight {

// The switch: the mode's picture and label colour on the board. A missing
// user picture leaves the picture the board has; a picture that cannot be
// read shows the failure message, and the labels still take the colour.
// Any index other than 0 to 2 changes no picture and turns the labels black.
void switchBoard(BoardWindow& board, const OptionsModel& options, MessageBoxes& messages,
                 int16_t index);

void setLabelColour(BoardWindow& board, uint32_t colour);

// A user picture through Qt's image reader. Fails with 53 (not found), 75
// (cannot be read) or 481 (not a picture the reader can decode). Only the part
// the board can show is decoded where the format allows it.
QImage loadPicture(const QString& path);

// "エラーです。" and the failure number with its explanation.
QString failureText(const Failure& failure);

}  // namespace Backlight
