#pragma once

#include <QString>

#include "platform/ScalarValue.h"

// What route setting and the board update ask of the board: its 60 fare cells
// and its stop-name strip. The board window implements them; tests fake them.
class BoardCells {
  public:
    static constexpr int kCellCount = 60;
    virtual ~BoardCells() = default;
    // cell 1 to 60
    virtual void lightAll(int cell, bool lit) = 0;
    virtual void SetCellValue(int cell, const ScalarValue& value) = 0;
};

class StopNameDisplay {
  public:
    virtual ~StopNameDisplay() = default;
    virtual void showName(const QString& text) = 0;
};
