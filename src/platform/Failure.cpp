/*
 * Builds the program's exception, with its what() text made once at construction, and maps failure
 * numbers to their standard descriptions.
 */
#include "platform/Failure.h"

// The members are initialised in the order they are declared, so what_ must stay last: it reads
// description_, because the parameter has been moved from by then.
Failure::Failure(int number, QString description)
    : number_(number),
      description_(std::move(description)),
      what_(QString("%1: %2").arg(number_).arg(description_).toStdString()) {}

// Takes a plain int, so numbers outside the enum are allowed; they get the general description
// under default.
QString Failure::standardDescription(int number) {
    switch (number) {
        case Overflow:
            return QStringLiteral("オーバーフローしました。");
        case OutOfMemory:
            return QStringLiteral("メモリが不足しています。");
        case SubscriptOutOfRange:
            return QStringLiteral("インデックスが有効範囲にありません。");
        case TypeMismatch:
            return QStringLiteral("型が一致しません。");
        case BadFileName:
            return QStringLiteral("ファイル名または番号が不正です。");
        case FileNotFound:
            return QStringLiteral("ファイルが見つかりません。");
        case DeviceIoError:
            return QStringLiteral("デバイス I/O エラーです。");
        case DiskFull:
            return QStringLiteral("ディスクがいっぱいです。");
        case InputPastEndOfFile:
            return QStringLiteral("ファイルにこれ以上データがありません。");
        case PathFileAccessError:
            return QStringLiteral("パス名またはファイル名が無効です。");
        case InvalidPropertyValue:
            return QStringLiteral("プロパティの値が不正です。");
        case InvalidPicture:
            return QStringLiteral("ピクチャが不正です。");
        default:
            return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
    }
}
