#pragma once

#include <QString>

// The three messages of route setting that name what is wrong with a route.
namespace RouteMessages {

inline QString noData() { return QStringLiteral("指定した系統のデータがありません..."); }

inline QString zeroRecords() {
    return QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
}

inline QString sectionTooLarge() {
    return QStringLiteral(
        "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
}

}  // namespace RouteMessages
