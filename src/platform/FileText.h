#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Text files the operator may have edited on Windows or on Linux: UTF-8 when
// the bytes start with its byte-order mark or are valid UTF-8 throughout,
// code page 932 otherwise. Plain ASCII reads the same either way.
namespace FileText {

bool isUtf8(const QByteArray& bytes);
// The same rule for the device's remaining bytes, read to the end in blocks.
bool isUtf8(QIODevice& device);

// The text by that rule; a byte-order mark is dropped.
QString decode(const QByteArray& bytes);

}  // namespace FileText
