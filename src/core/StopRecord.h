#pragma once

#include <QString>
#include <array>
#include <cstdint>

// One stop of a route: one row of the route table, one record of a fare data file.
struct StopRecord {
    static constexpr int kDataCount = 150;

    QString stopName;
    int16_t ticketNumber = 0;
    std::array<int16_t, kDataCount> values{};  // data(1) is values[0]

    // Data(i), i = 1 to 150.
    int16_t data(int i) const { return values.at(static_cast<size_t>(i - 1)); }

    bool operator==(const StopRecord&) const = default;
};
