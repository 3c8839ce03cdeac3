#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/StopRecord.h"
#include "platform/ScalarValue.h"

// The route that is currently set: the route table and the position variables.
class RouteTable {
  public:
    static constexpr int kRowCount = 301;
    static constexpr int kColumnCount = 152;  // 1 StopName, 2 TicketNo, 3..152 Data(1..150)

    // Stores one value. Fails with subscript out of range (row outside 1 to
    // 301, column outside 1 to 152), type mismatch (not a number) or overflow
    // (outside 16 bits after rounding); nothing is stored then.
    void set(int row, int column, const ScalarValue& value);
    void clear();
    // Empties the table, then stores the records as rows 1, 2, ... A record
    // past row 301 fails with subscript out of range; the rows before it stay.
    void loadRecords(const std::vector<StopRecord>& records);

    // Row 1 to 301; fails with subscript out of range otherwise.
    const StopRecord& row(int n) const;
    // The current row, StopIndex + 1.
    const StopRecord& currentRow() const { return row(StopIndex + 1); }

    // Position variables.
    QString RouteNo;
    int16_t SectionNo = 0;
    int16_t StopCount = 0;
    int16_t StopIndex = 0;

    // The date kept at route setting for the ticket preview.
    QString TicketDate;

  private:
    std::array<StopRecord, kRowCount> table_{};
};
