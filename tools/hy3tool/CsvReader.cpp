/*
 * Streams CSV rows from a device without loading it whole. next() runs a character state machine
 * over text_; when that is used up, refill() gathers raw bytes in pending_, cuts off the part that
 * ends in whole lines and has decodeBlock() turn it into the next text_. Two line counters run
 * side by side: decodedLines_ moves with the decoded blocks, line_ with the parsed characters.
 * Once error_ is set, refill() gives no more text and next() returns false, so a caller must look
 * at the error to tell a failure from the end of the data.
 */
#include "CsvReader.h"

#include <QStringDecoder>
#include <algorithm>

#include "platform/Cp932.h"
#include "platform/FileText.h"

namespace {
constexpr qint64 kBlockBytes = 64 * 1024;
// Far beyond any row of a fare table or a feed, and a bound on what a
// damaged file can make the reader hold.
constexpr qsizetype kMaxLine = 16 * 1024 * 1024;
constexpr qsizetype kMaxFields = 4096;
const QByteArray kBom("\xEF\xBB\xBF");
}  // namespace

CsvReader::CsvReader(QIODevice& device, Encoding encoding) : device_(device), encoding_(encoding) {}

bool CsvReader::isUtf8(QIODevice& device) { return FileText::isUtf8(device); }

QString CsvReader::decodeBlock(const QByteArray& bytes) {
    const int firstLine = decodedLines_;
    decodedLines_ += static_cast<int>(bytes.count('\n'));
    if (encoding_ == Encoding::Cp932) return Cp932::decode(bytes);

    // Stateless makes a character cut short at the end of the block an error, not something
    // carried into a later call.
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
    error_ = QStringLiteral("line %1: the text is not valid UTF-8").arg(line);
    return QString();
}

void CsvReader::tooLong(int line) {
    error_ =
        QStringLiteral("line %1: a line or field longer than %2 MiB").arg(line).arg(kMaxLine >> 20);
}

bool CsvReader::refill() {
    text_.clear();
    pos_ = 0;
    while (error_.isEmpty()) {
        QByteArray block;
        // What is left after the last line break goes out as a final block; the swap empties
        // pending_, so the next call returns false.
        if (eof_) {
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
            if (got == 0) {
                eof_ = true;
                continue;
            }
            const QByteArray more = QByteArray::fromRawData(buffer, got);
            // Cut after a line break, which never falls inside a character.
            const qsizetype cut = FileText::appendAndFindCut(pending_, more);
            if (cut < 0) {
                if (pending_.size() > kMaxLine) tooLong(decodedLines_);
                continue;
            }
            block = pending_.left(cut);
            pending_.remove(0, cut);
        }
        if (!started_) {
            started_ = true;
            if (encoding_ == Encoding::Utf8 && block.startsWith(kBom)) block.remove(0, kBom.size());
        }
        text_ = decodeBlock(block);
        // A block of nothing but the byte order mark decodes to an empty text. The loop then reads
        // on, because next() takes a character straight after a true result.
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
        while (!rowDone) {
            if (pos_ >= text_.size()) {
                if (field.size() > kMaxLine) tooLong(row.line);
                if (!refill()) break;
            }
            const QChar c = text_.at(pos_++);
            // The CR that ends a row and its LF are met in different calls of next(), so the flag
            // is a member. The LF is dropped before any is set, so a closing CR LF makes no extra
            // row.
            if (skipLf_) {
                skipLf_ = false;
                if (c == '\n') continue;
            }
            any = true;
            if (state == State::Quoted) {
                if (c == '"') {
                    state = State::QuoteInQuoted;
                } else {
                    if (c == '\r' || (c == '\n' && !afterCr)) ++line_;
                    field += c;
                }
                afterCr = c == '\r';
                continue;
            }
            // The character after a quote decides: "a""b" gives a"b, while anything but a second
            // quote closes the quoted part and is handled as plain text below.
            if (state == State::QuoteInQuoted) {
                state = State::Plain;
                if (c == '"') {
                    field += '"';
                    state = State::Quoted;
                    continue;
                }
            }
            if (c == '"' && field.isEmpty()) {
                state = State::Quoted;
            } else if (c == ',') {
                row.fields << field;
                field.clear();
                // Tested at a comma, when one more field is certain to follow: 4096 fields pass, a
                // 4097th is refused.
                if (row.fields.size() == kMaxFields) {
                    error_ = QStringLiteral("line %1: more than %2 fields")
                                 .arg(row.line)
                                 .arg(kMaxFields);
                    return false;
                }
            } else if (c == '\r' || c == '\n') {
                ++line_;
                skipLf_ = c == '\r';
                rowDone = true;
            } else {
                field += c;
            }
        }
        if (!error_.isEmpty()) return false;
        if (state == State::Quoted) {
            error_ = QStringLiteral("line %1: a quoted field is not closed").arg(row.line);
            return false;
        }
        if (!any) return false;
        row.fields << field;
        // A row whose single field is empty counts as a blank line and is skipped.
        if (!(row.fields.size() == 1 && row.fields[0].isEmpty())) return true;
        if (!rowDone) return false;
    }
}
