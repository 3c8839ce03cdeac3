#pragma once

#include <QString>

#include "core/RouteTable.h"

// The messages of route setting that name what is wrong with a route.
namespace RouteMessages {

inline QString noData() { return QStringLiteral("指定した系統のデータがありません..."); }

inline QString zeroRecords() {
    return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
}

inline QString sectionTooLarge() {
    return QStringLiteral(
        "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
}

// A fare data file with more records than the route table holds.
inline QString tooManyStops(const QString& fileName, int count) {
    return QStringLiteral(
               "運賃データ「%1」には %2 件のレコードがあります。1 つの系統は %3 "
               "停留所までです。")
        .arg(fileName)
        .arg(count)
        .arg(RouteTable::kRowCount);
}

}  // namespace RouteMessages
