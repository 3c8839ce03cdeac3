/*
 * Keeps the set route in a fixed array, turns row and column numbers counted from 1 into array
 * positions, and throws a Failure for whatever does not fit.
 */
#include "core/RouteTable.h"

#include "platform/Failure.h"

void RouteTable::set(int row, int column, const ScalarValue& value) {
    if (row < 1 || row > kRowCount || column < 1 || column > kColumnCount)
        throw Failure::subscriptOutOfRange();
    StopRecord& record = table_[static_cast<size_t>(row - 1)];
    if (column == 1) {
        record.stopName = value.toText();
        return;
    }
    // Both conversions finish before anything is assigned, so a refused value leaves the old one.
    const std::optional<double> number = value.toNumber();
    if (!number) throw Failure::typeMismatch();
    const std::optional<int16_t> v = Numeric::toInt16(*number);
    if (!v) throw Failure::overflow();
    // Column 3 goes to values[0], column 152 to values[149].
    if (column == 2)
        record.ticketNumber = *v;
    else
        record.values[static_cast<size_t>(column - 3)] = *v;
}

void RouteTable::clear() { table_.fill(StopRecord{}); }

void RouteTable::loadRecords(const std::vector<StopRecord>& records) {
    // Without this, rows of a longer earlier route would remain behind a shorter one.
    clear();
    for (size_t k = 0; k < records.size(); ++k) {
        if (k >= table_.size()) throw Failure::subscriptOutOfRange();
        table_[k] = records[k];
    }
}

const StopRecord& RouteTable::row(int n) const {
    if (n < 1 || n > kRowCount) throw Failure::subscriptOutOfRange();
    return table_[static_cast<size_t>(n - 1)];
}
