/*
 * Cuts code page 932 bytes into characters and strip cells, and converts a character to the codes
 * that faces are picked by. split and cellStarts walk the bytes from the front, because a trail
 * byte can have the same value as a lead byte; starting in the middle could misread the text.
 */
#include "widgets/strip/Cp932Characters.h"

#include "platform/Cp932.h"

namespace Cp932Characters {

namespace {
// JIS X 0208 has 84 rows; the code page's rows beyond them are vendor additions.
constexpr int kLastRow = 0x20 + 84;
}  // namespace

bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

QList<QByteArray> split(const QString& text) {
    const QByteArray bytes = Cp932::encode(text);
    QList<QByteArray> characters;
    characters.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        // A lead byte with nothing after it counts as a single byte, so the walk never reads past
        // the end.
        const bool twoBytes =
            isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size();
        const qsizetype length = twoBytes ? 2 : 1;
        characters.append(bytes.mid(i, length));
        i += length;
    }
    return characters;
}

std::vector<uint32_t> cellStarts(const QByteArray& bytes) {
    std::vector<uint32_t> starts;
    const auto n = static_cast<uint32_t>(bytes.size());
    const auto width = [&](uint32_t i) -> uint32_t {
        return isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < n ? 2 : 1;
    };
    for (uint32_t i = 0; i < n;) {
        starts.push_back(i);
        if (width(i) == 2) {
            i += 2;
        } else {
            ++i;
            // Three half-width characters followed by a full-width one give the starts 0, 2, 3 and
            // 5: the third stands alone.
            if (i < n && width(i) == 1) ++i;  // its half-width neighbour shares the cell
        }
    }
    // With the end added, cell k runs from entry k up to entry k + 1; an empty string gives just
    // 0.
    starts.push_back(n);
    return starts;
}

int signedCode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // The bytes 0x82 0x4F give 33359 - 65536 = -32177. A lone lead byte falls through and stays
    // positive.
    if (isLeadByte(lead) && bytes.size() >= 2)
        return lead * 256 + static_cast<unsigned char>(bytes[1]) - 65536;
    return lead;
}

uint16_t jisX0208Code(unsigned char lead, unsigned char trail) {
    if (!isLeadByte(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
    // Closes the gap between lead bytes 0x9F and 0xE0, so that 0xE0 continues at 0xA0.
    const int base = lead >= 0xE0 ? lead - 0x40 : lead;
    // Each lead byte covers two rows, and trails from 0x9F on belong to the second. For 0x82 0x4F
    // the row is 0x23 and the cell 0x30, giving 0x2330.
    int row = (base - 0x81) * 2 + 0x21;
    int cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x7E;
    } else {
        // Trail 0x7F is not used, so the offset grows by one after it: 0x7E gives cell 0x5F and
        // 0x80 gives 0x60.
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    if (row < 0x21 || row > kLastRow || cell < 0x21 || cell > 0x7E) return 0;
    return static_cast<uint16_t>(row << 8 | cell);
}

}  // namespace Cp932Characters
