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
    static constexpr int kColumnCount = 152;  // 1 stop name, 2 ticket number, 3..152 data 1 to 150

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
    // The current row, stopIndex + 1.
    const StopRecord& currentRow() const { return row(stopIndex + 1); }

    // Position variables.
    QString route;
    int16_t section = 0;
    int16_t stopCount = 0;
    int16_t stopIndex = 0;

    // The date kept at route setting for the ticket preview.
    QString ticketDate;

  private:
    std::array<StopRecord, kRowCount> table_{};
};
