/*
 * Turns a SettingsBlock into the bytes of the settings file and back. One walk over the block
 * fixes the order and width of the fields, and both directions run it with their own visitor, so
 * writing and reading cannot drift apart. The writer also notes where each field ends, which lets
 * single fields be compared or swapped as bytes. The reader counts the fields it got whole and
 * yields zeros once the input runs out.
 */
#include "settings/SettingsCodec.h"

#include <QtEndian>
#include <vector>

#include "core/OptionKeys.h"
#include "platform/Cp932.h"

namespace settings::codec {
namespace {

constexpr int kWrittenCellCount = kCellCount;

bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Walks the table once, in file order; the writer and the reader are its two visitors.
template <class Block, class Visitor>
void visitFields(Block& b, Visitor& v) {
    // Field ends are later looked up by position, so this order has to match the field numbers.
    for (const opt::Key* k : opt::fieldOrder()) {
        auto& f = b.field(k->field);
        switch (k->kind) {
            case opt::Kind::Text:
                v.text(f.text);
                break;
            case opt::Kind::Colour:
                v.i32(f.number);
                break;
            case opt::Kind::Check:
            case opt::Kind::Option:
            case opt::Kind::List:
                v.i16(f.number);
                break;
        }
        v.endField();
    }
    auto& c = b.panel;
    v.i16(c.backPanel), v.endField();
    v.i32(c.scrollSpeed), v.endField();
    v.i32(c.scrollPause), v.endField();
    v.i16(c.lateNight), v.endField();
    v.i16(c.preview), v.endField();
    v.i32(c.left), v.endField();
    v.i32(c.top), v.endField();
    v.i32(b.boardPosition.left), v.endField();
    v.i32(b.boardPosition.top), v.endField();
    // All the colours count as one field, as do all the cells below: a file cut inside them leaves
    // that field not whole.
    for (auto& colour : b.customColours) v.i32(colour);
    v.endField();
    v.cellCount();
    v.endField();
    for (auto& cell : b.cellFormats) {
        v.i16(cell.shift);
        v.i16(cell.zeroMode);
        v.i16(cell.fillZero);
    }
    v.endField();
}

struct Writer {
    QByteArray out;
    std::vector<qsizetype> ends;  // where each field ends

    template <class T>
    void put(T value) {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof(T));
    }
    // Keeps the low 16 bits; a selected option button's -1 becomes FF FF and is sign-extended back
    // to -1 on reading.
    template <class N>
    void i16(const N& n) {
        put(static_cast<int16_t>(n));
    }
    template <class N>
    void i32(const N& n) {
        put(static_cast<int32_t>(n));
    }
    void text(const QString& t) {
        const QByteArray bytes = textBytes(t);
        put(static_cast<uint16_t>(bytes.size()));
        out += bytes;
    }
    void cellCount() { put(static_cast<int16_t>(kWrittenCellCount)); }
    void endField() { ends.push_back(out.size()); }
};

Writer written(const SettingsBlock& block) {
    Writer w;
    w.out.reserve(kSizeWithEmptyTexts);
    visitFields(block, w);
    return w;
}

// The view points into the writer's buffer, so the writer must outlive it.
QByteArrayView fieldIn(const Writer& w, int field) {
    const qsizetype begin = field > 1 ? w.ends[size_t(field - 2)] : 0;
    return QByteArrayView(w.out).sliced(begin, w.ends[size_t(field - 1)] - begin);
}

struct Reader {
    QByteArrayView in;
    qsizetype pos = 0;
    bool ended = false;  // past the end: everything else reads as zero
    int whole = 0;
    // Stays set once a field is cut, so the count of whole fields stops there.
    bool fieldCut = false;

    template <class T>
    T take() {
        // With 3 bytes left, a 32-bit read gives 0 and consumes nothing; the flag keeps a later
        // 16-bit read from taking those leftovers as its own value.
        if (ended || in.size() - pos < qsizetype(sizeof(T))) {
            ended = fieldCut = true;
            return 0;
        }
        const T v = qFromLittleEndian<T>(in.data() + pos);
        pos += sizeof(T);
        return v;
    }
    template <class N>
    void i16(N& n) {
        n = take<int16_t>();
    }
    template <class N>
    void i32(N& n) {
        n = static_cast<N>(take<int32_t>());
    }
    void text(QString& t) {
        const uint16_t count = take<uint16_t>();
        const qsizetype available = std::min<qsizetype>(count, in.size() - pos);
        if (ended || available <= 0) {
            // An empty text whose count is the file's last two bytes is still whole.
            if (count > 0) ended = fieldCut = true;
            t.clear();
            return;
        }
        t = Cp932::decode(in.sliced(pos, available).toByteArray());
        pos += available;
        if (available < count) ended = fieldCut = true;
    }
    void cellCount() { take<int16_t>(); }
    void endField() {
        if (!fieldCut) ++whole;
    }
};

}  // namespace

QByteArray textBytes(const QString& text) {
    QByteArray bytes = Cp932::encode(text);
    if (bytes.size() <= 0xFFFF) return bytes;
    // Scans from the start because a trail byte can look like a lead byte. With 40000 two-byte
    // characters the cut falls at 65534, as the next would end at 65536.
    qsizetype cut = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype len = isLeadByte(uchar(bytes[i])) ? 2 : 1;
        if (i + len > 0xFFFF) break;
        i += len;
        cut = i;
    }
    bytes.truncate(cut);
    return bytes;
}

QByteArray encode(const SettingsBlock& block) { return written(block).out; }

// Splices the field's bytes between the parts of `to` before and after it, then decodes the
// result, so the other fields of `to` pass through their file form too.
void copyField(SettingsBlock& to, const SettingsBlock& from, int field) {
    const Writer t = written(to), f = written(from);
    const QByteArrayView whole(t.out);
    const qsizetype begin = field > 1 ? t.ends[size_t(field - 2)] : 0;
    to = decode(whole.first(begin).toByteArray() + fieldIn(f, field).toByteArray() +
                whole.sliced(t.ends[size_t(field - 1)]).toByteArray())
             .block;
}

bool sameField(const SettingsBlock& a, const SettingsBlock& b, int field) {
    // Both writers live until the comparison is done, which keeps the views valid.
    return fieldIn(written(a), field) == fieldIn(written(b), field);
}

Decoded decode(QByteArrayView bytes) {
    Decoded d;
    Reader r{bytes};
    visitFields(d.block, r);
    // SettingsFile puts start values back from the field after this count.
    d.wholeFields = r.whole;
    return d;
}

}  // namespace settings::codec
