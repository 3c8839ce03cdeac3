/*
 * Reads CSV rows from a device block by block, so that a large table need not be held whole.
 * refill() gathers bytes in pending_, cuts them after a line break and has decodeBlock() turn them
 * into text_; next() walks through text_ with a small quoting state and calls refill() when it
 * runs out, so a row may span blocks. A failure sets error_ and makes next() return false, as the
 * end of the data also does; error_ tells the two apart.
 */
#include "CsvReader.h"

#include <QStringDecoder>
#include <algorithm>

#include "ToolText.h"
#include "platform/Cp932.h"
#include "platform/FileText.h"

namespace {
constexpr qint64 kBlockBytes = 64 * 1024;
// Far beyond any row of a fare table, and a bound on what a damaged file can
// make the reader hold.
constexpr qsizetype kDefaultRowCap = 16 * 1024 * 1024;
constexpr qsizetype kMaxFields = 4096;
const QByteArray kBom("\xEF\xBB\xBF");
}  // namespace

CsvReader::CsvReader(QIODevice& device, Encoding encoding)
    : device_(device), encoding_(encoding), rowCap_(kDefaultRowCap) {}

bool CsvReader::isUtf8(QIODevice& device) { return FileText::isUtf8(device); }

QString CsvReader::decodeBlock(const QByteArray& bytes) {
    const int firstLine = decodedLines_;
    // Counted in bytes ahead of the row parser, and used only to place errors found while reading
    // or decoding.
    decodedLines_ += static_cast<int>(bytes.count('\n'));
    if (encoding_ == Encoding::Cp932) return Cp932::decode(bytes);

    // Stateless makes a character cut off at the end of the block an error instead of carrying it
    // over to a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    // Blocks end at a line break, so each line can be tried on its own.
    int line = firstLine;
    for (const QByteArray& piece : bytes.split('\n')) {
        QStringDecoder one(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString ignored = one(piece);
        if (one.hasError()) break;
        ++line;
    }
    error_ = ToolText::say("line %1: the text is not valid UTF-8",
                           "%1 行目: UTF-8 として正しくない文字があります")
                 .arg(line);
    return QString();
}

void CsvReader::tooLong(int line) {
    error_ = ToolText::say("line %1: a row longer than %2 characters",
                           "%1 行目: 1 行が %2 文字を超えています")
                 .arg(line)
                 .arg(rowCap_);
}

// Replaces text_, so it may be called only once all of it has been consumed. Returns true only
// with at least one character to read.
bool CsvReader::refill() {
    text_.clear();
    pos_ = 0;
    while (error_.isEmpty()) {
        QByteArray block;
        if (eof_) {
            // What is left after the last line break becomes the final block; the pass after that
            // finds nothing and ends.
            if (pending_.isEmpty()) return false;
            block.swap(pending_);
        } else {
            char buffer[kBlockBytes];
            const qint64 got = device_.read(buffer, kBlockBytes);
            if (got < 0) {
                error_ =
                    QStringLiteral("line %1: %2").arg(decodedLines_).arg(device_.errorString());
                return false;
            }
            bytesRead_ += got;
            if (got == 0) {
                eof_ = true;
                continue;
            }
            const QByteArray more = QByteArray::fromRawData(buffer, got);
            // Cut after a line break, which never falls inside a character.
            const qsizetype cut = FileText::appendAndFindCut(pending_, more);
            // No line break yet, so reading goes on. With the default cap it gives up at about 64
            // MiB, and tooLong() ends the loop by setting error_.
            if (cut < 0) {
                // A character takes at most 4 bytes.
                if (pending_.size() / 4 > rowCap_) tooLong(decodedLines_);
                continue;
            }
            block = pending_.left(cut);
            pending_.remove(0, cut);
        }
        // The mark counts only at the very start of the data; left in, it would become part of the
        // first field.
        if (!started_) {
            started_ = true;
            if (encoding_ == Encoding::Utf8 && block.startsWith(kBom)) block.remove(0, kBom.size());
        }
        text_ = decodeBlock(block);
        // A block holding nothing but the mark leaves no text, so the loop reads on.
        if (!text_.isEmpty()) return true;
    }
    return false;
}

bool CsvReader::next(Row& row) {
    enum class State { Plain, Quoted, QuoteInQuoted };
    while (true) {
        row.line = line_;
        row.fields.clear();
        QString field;
        State state = State::Plain;
        bool any = false, rowDone = false, afterCr = false;
        qsizetype rowChars = 0;
        bool fieldStarted = false;  // a dropped column's field has text though it stays empty
        while (!rowDone) {
            if (pos_ >= text_.size() && !refill()) break;
            // Counts the characters of dropped columns and quotes as well, so the cap holds for
            // the row as it stands in the data.
            if (++rowChars > rowCap_) {
                tooLong(row.line);
                return false;
            }
            const QChar c = text_.at(pos_++);
            // The line feed of a CR LF pair is dropped at the start of the next row, even if it
            // lies in the next block. Doing so before any is set keeps a final CR LF from
            // producing one more row.
            if (skipLf_) {
                skipLf_ = false;
                if (c == '\n') continue;
            }
            any = true;
            if (state == State::Quoted) {
                if (c == '"') {
                    state = State::QuoteInQuoted;
                } else {
                    // CR LF inside quotes raises the line number once, though both characters stay
                    // in the field.
                    if (c == '\r' || (c == '\n' && !afterCr)) ++line_;
                    if (keeps(row.fields.size())) field += c;
                }
                afterCr = c == '\r';
                continue;
            }
            // Whether a quote closes the field depends on the next character, which may be in
            // another block, so the question is kept as a state. A second quote stands for one
            // quote; anything else is handled below as plain text.
            if (state == State::QuoteInQuoted) {
                state = State::Plain;
                if (c == '"') {
                    if (keeps(row.fields.size())) field += '"';
                    state = State::Quoted;
                    continue;
                }
            }
            // A quote opens a quoted field only at its start; in 5"x it is ordinary text.
            if (c == '"' && field.isEmpty() && !fieldStarted) {
                state = State::Quoted;
            } else if (c == ',') {
                // A dropped column still adds its empty field, so the later columns keep their
                // positions.
                row.fields << field;
                field.clear();
                fieldStarted = false;
                if (row.fields.size() == kMaxFields) {
                    error_ = ToolText::say("line %1: more than %2 fields",
                                           "%1 行目: 項目が %2 個を超えています")
                                 .arg(row.line)
                                 .arg(kMaxFields);
                    return false;
                }
            } else if (c == '\r' || c == '\n') {
                ++line_;
                skipLf_ = c == '\r';
                rowDone = true;
            } else {
                fieldStarted = true;
                // The rest of a plain field in one piece: most of a large table.
                qsizetype end = pos_;
                while (end < text_.size()) {
                    const QChar d = text_.at(end);
                    if (d == ',' || d == '"' || d == '\r' || d == '\n') break;
                    ++end;
                }
                // The character c is already counted: for abc, the scan adds 2 to make 3, and the
                // copy below starts one back to include it.
                rowChars += end - pos_;
                if (rowChars > rowCap_) {
                    tooLong(row.line);
                    return false;
                }
                if (keeps(row.fields.size()))
                    field += QStringView(text_).mid(pos_ - 1, end - pos_ + 1);
                pos_ = end;
            }
        }
        if (!error_.isEmpty()) return false;
        // Only the end of the data can leave the state at Quoted, and the message names the line
        // where the row began.
        if (state == State::Quoted) {
            error_ = ToolText::say("line %1: a quoted field is not closed",
                                   "%1 行目: 引用符で始まる項目が閉じていません")
                         .arg(row.line);
            return false;
        }
        if (!any) return false;
        // A last row without a line break is returned like the others.
        row.fields << field;
        // A blank line gives a single empty field and is skipped by reading the next row.
        if (!(row.fields.size() == 1 && row.fields[0].isEmpty())) return true;
        if (!rowDone) return false;
    }
}
