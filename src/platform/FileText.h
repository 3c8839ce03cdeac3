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

// Text read in blocks is cut after a line break: CR and LF are never part of
// a multi-byte character in UTF-8 or code page 932, so each piece can be
// decoded alone. Appends the block to pending, which holds no line break,
// and gives the position just after the last one now in it, or -1. Only the
// new block is searched, so a long line stays linear.
qsizetype appendAndFindCut(QByteArray& pending, const QByteArray& block);

}  // namespace FileText
