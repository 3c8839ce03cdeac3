/*
 * Turns code page 932 text into black pixels on a small square surface, using FreeType. print()
 * splits the text into characters and asks Impl::ink() for the pixels of each; ink() tries the
 * bitmap faces first, falls back to an outline face by way of Unicode, and caches the result,
 * blank ones included. Faces are opened on first use and kept until the GlyphSource goes,
 * gzip-packed ones from an unpacked copy in memory. They all belong to one FreeType library
 * handle, so they have to be closed before it is.
 */
#include "widgets/strip/GlyphSource.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GZIP_H
#include FT_SYSTEM_H

#include <QFile>
#include <QtDebug>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/Cp932.h"
#include "widgets/strip/Cp932Characters.h"

namespace {

// Distance from the top of a character cell to the baseline; the bitmap faces
// have ascent 14 and descent 2, and the outline fallback is set to match.
constexpr int kBaseline = 14;
constexpr int kPixelSize = 16;

// Falls back to the first candidate when none exists, so a missing font still has a path to name
// in the warning. The list must not be empty, since its first element is read.
QString firstExisting(std::initializer_list<const char*> candidates) {
    for (const char* path : candidates)
        if (QFile::exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
    return QString::fromLatin1(*candidates.begin());
}

// The black pixels of one character printed at (0, 0), relative to the cell's
// top left; may reach outside the 16 x 16 surface.
struct Ink {
    int left = 0, top = 0, width = 0, height = 0, advance = kPixelSize / 2;
    std::vector<uint8_t> black;
};

// Goes by the first two bytes, not by the file name. A file that cannot be opened counts as not
// compressed, so the Face constructor hands it to FT_New_Face and gets the error there.
bool isGzip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray magic = file.read(2);
    return magic.size() == 2 && static_cast<unsigned char>(magic[0]) == 0x1F &&
           static_cast<unsigned char>(magic[1]) == 0x8B;
}

// A gzip-compressed font file unpacked into memory. FreeType can read .pcf.gz
// itself, but then every glyph load seeks in the compressed stream, which
// costs about half a millisecond a glyph. Empty when it cannot be unpacked.
QByteArray unpackedFont(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray packed = file.readAll();
    if (packed.size() < 18) return QByteArray();
    // The unpacked size is the last four bytes (little-endian).
    const auto* tail =
        reinterpret_cast<const unsigned char*>(packed.constData() + packed.size() - 4);
    const FT_ULong size = FT_ULong{tail[0]} | FT_ULong{tail[1]} << 8 | FT_ULong{tail[2]} << 16 |
                          FT_ULong{tail[3]} << 24;
    // The size is read from the file itself, so it is bounded before that much memory is
    // allocated.
    constexpr FT_ULong kLargestFont = 64u << 20;
    if (size == 0 || size > kLargestFont) return QByteArray();
    FT_MemoryRec_ memory{nullptr,
                         [](FT_Memory, long n) { return std::malloc(static_cast<size_t>(n)); },
                         [](FT_Memory, void* block) { std::free(block); },
                         [](FT_Memory, long, long n, void* block) {
                             return std::realloc(block, static_cast<size_t>(n));
                         }};
    QByteArray unpacked(static_cast<qsizetype>(size), Qt::Uninitialized);
    // Goes in as the room in the buffer and comes out as the number of bytes written, which is why
    // the array is cut to it afterwards.
    FT_ULong length = size;
    if (FT_Gzip_Uncompress(&memory, reinterpret_cast<FT_Byte*>(unpacked.data()), &length,
                           reinterpret_cast<const FT_Byte*>(packed.constData()),
                           static_cast<FT_ULong>(packed.size())) != 0)
        return QByteArray();
    unpacked.truncate(static_cast<qsizetype>(length));
    return unpacked;
}

class Face {
  public:
    // A failed open leaves face_ null and does not throw; has() and render() then return false,
    // and isOpen() tells the caller.
    Face(FT_Library library, const QString& path) : path_(path) {
        FT_Error error;
        if (isGzip(path)) {
            data_ = unpackedFont(path);
            error = data_.isEmpty()
                        ? FT_Err_Invalid_File_Format
                        : FT_New_Memory_Face(library,
                                             reinterpret_cast<const FT_Byte*>(data_.constData()),
                                             static_cast<FT_Long>(data_.size()), 0, &face_);
        } else {
            error = FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face_);
        }
        if (error != 0) {
            face_ = nullptr;
            return;
        }
        if (face_->num_fixed_sizes > 0)
            FT_Select_Size(face_, 0);
        else
            FT_Set_Pixel_Sizes(face_, 0, kPixelSize);
        // The bitmap faces carry one charmap in their own (JIS) encoding.
        if (face_->charmap == nullptr && face_->num_charmaps > 0)
            FT_Set_Charmap(face_, face_->charmaps[0]);
    }
    // The body runs before data_ is destroyed, so FreeType lets go of the unpacked bytes while
    // they still exist.
    ~Face() {
        if (face_) FT_Done_Face(face_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool isOpen() const { return face_ != nullptr; }
    const QString& path() const { return path_; }

    bool has(FT_ULong code) const { return face_ && FT_Get_Char_Index(face_, code) != 0; }

    // Fills ink only on success. On false it is left as it came, so the advance that Impl::ink()
    // sets beforehand for an outline character survives when nothing can be drawn.
    bool render(FT_ULong code, Ink& ink) const {
        if (!face_) return false;
        const FT_UInt index = FT_Get_Char_Index(face_, code);
        if (index == 0) return false;
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
            return false;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        ink.left = slot->bitmap_left;
        // FreeType measures bitmap_top upward from the baseline, while ink.top counts down from
        // the top of the cell: a bitmap_top of 14 gives row 0, one of 10 gives row 4.
        ink.top = kBaseline - slot->bitmap_top;
        ink.width = static_cast<int>(bitmap.width);
        ink.height = static_cast<int>(bitmap.rows);
        ink.advance = static_cast<int>(slot->advance.x >> 6);
        ink.black.assign(static_cast<size_t>(ink.width) * ink.height, 0);
        for (int y = 0; y < ink.height; ++y) {
            const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < ink.width; ++x) {
                // A mono row packs eight pixels to a byte, the leftmost in the highest bit: x = 10
                // is bit 5 of byte 1.
                bool on;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                    on = (line[x / 8] >> (7 - x % 8)) & 1;
                else  // a grey embedded bitmap: only full coverage counts as black
                    on = line[x] == 255;
                ink.black[static_cast<size_t>(y) * ink.width + x] = on;
            }
        }
        return true;
    }

  private:
    QString path_;
    QByteArray data_;  // an unpacked font; must outlive the face
    FT_Face face_ = nullptr;
};

// One pixel of extra weight to the right, as a synthesized bold does.
void embolden(Ink& ink) {
    // The copy keeps the advance, so bold text takes no more room. The loop reads the unchanged
    // original, so the weight is added just once: a row 1 0 0 1 becomes 1 1 0 1 1.
    Ink bold = ink;
    bold.width = ink.width + 1;
    bold.black.assign(static_cast<size_t>(bold.width) * bold.height, 0);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.black[static_cast<size_t>(y) * ink.width + x]) {
                bold.black[static_cast<size_t>(y) * bold.width + x] = 1;
                bold.black[static_cast<size_t>(y) * bold.width + x + 1] = 1;
            }
    ink = std::move(bold);
}

}  // namespace

struct GlyphSource::Impl {
    FT_Library library = nullptr;
    // Indexed by FaceSlot. A face is opened when first asked for: unpacking the
    // bitmap faces is a good part of the program's start-up otherwise.
    std::vector<QString> paths;
    mutable std::vector<std::unique_ptr<Face>> faces;
    // Nothing is erased, and an unordered_map keeps its elements in place when it grows, so the
    // references ink() returns stay valid.
    std::unordered_map<uint32_t, Ink> cache;

    // The constructor lists the paths in this same order; a new slot needs its path at the
    // matching place there.
    enum FaceSlot {
        Gothic,
        GothicBold,
        Mincho,
        MinchoBold,
        Half,
        HalfBold,
        FallbackGothic,
        FallbackMincho,
        SlotCount
    };

    // A face that failed to open is stored too, so its file is tried, and the warning given, just
    // once.
    const Face& face(int slot) const {
        std::unique_ptr<Face>& f = faces[static_cast<size_t>(slot)];
        if (!f) {
            f = std::make_unique<Face>(library, paths[static_cast<size_t>(slot)]);
            if (!f->isOpen())
                qWarning("Stop-name strip: cannot open font %s; its characters stay blank",
                         qUtf8Printable(f->path()));
        }
        return *f;
    }

    // The low 16 bits hold the code, bit 16 stands for Mincho and bit 17 for bold: 0x82A0 in bold
    // Mincho gives 0x382A0.
    static uint32_t key(uint16_t code, GlyphFace glyphFace, bool bold) {
        return uint32_t{code} | (glyphFace == GlyphFace::Mincho ? 1u << 16 : 0u) |
               (bold ? 1u << 17 : 0u);
    }

    // Which bitmap face and which code in its encoding; false when none has it.
    bool bitmapSource(uint16_t code, GlyphFace glyphFace, bool bold, int& slot,
                      FT_ULong& faceCode) const {
        // Single-byte codes have one design for both faces, so glyphFace is not consulted here.
        if (code <= 0xFF) {
            slot = bold ? HalfBold : Half;
            faceCode = code;
        } else {
            faceCode = Cp932Characters::jisX0208Code(static_cast<unsigned char>(code >> 8),
                                                     static_cast<unsigned char>(code & 0xFF));
            if (faceCode == 0) return false;
            if (glyphFace == GlyphFace::Gothic)
                slot = bold ? GothicBold : Gothic;
            else
                slot = bold ? MinchoBold : Mincho;
        }
        return face(slot).has(faceCode);
    }

    const Ink& ink(uint16_t code, GlyphFace glyphFace, bool bold) {
        const uint32_t k = key(code, glyphFace, bold);
        auto found = cache.find(k);
        if (found != cache.end()) return found->second;

        Ink result;
        int slot = 0;
        FT_ULong faceCode = 0;
        if (bitmapSource(code, glyphFace, bold, slot, faceCode)) {
            face(slot).render(faceCode, result);
        } else {
            QByteArray bytes;
            if (code > 0xFF) bytes.append(static_cast<char>(code >> 8));
            bytes.append(static_cast<char>(code & 0xFF));
            const QString text = Cp932::decode(bytes);
            const Face& outline =
                face(glyphFace == GlyphFace::Gothic ? FallbackGothic : FallbackMincho);
            const char32_t unicode = text.isEmpty() ? 0 : text.toUcs4().value(0);
            // Set before rendering so that a character the outline face cannot draw still moves
            // the pen by 16 or 8 pixels; a successful render replaces it with the face's own
            // advance.
            result.advance = code > 0xFF ? kPixelSize : kPixelSize / 2;
            // The outline faces have no bold file, so the weight is added here. U+FFFD is the
            // replacement character for undecodable input and is left blank.
            if (unicode != 0xFFFD && outline.render(unicode, result) && bold) embolden(result);
        }
        return cache.emplace(k, std::move(result)).first->second;
    }
};

GlyphSource::FontFiles GlyphSource::installedFonts() {
    const QString misc = QStringLiteral("/usr/share/fonts/X11/misc/");
    FontFiles files;
    files.gothic = misc + QStringLiteral("shnmk16.pcf.gz");
    files.gothicBold = misc + QStringLiteral("shnmk16b.pcf.gz");
    files.mincho = misc + QStringLiteral("shnmk16min.pcf.gz");
    files.minchoBold = misc + QStringLiteral("shnmk16minb.pcf.gz");
    files.halfWidth = misc + QStringLiteral("shnm8x16r.pcf.gz");
    files.halfWidthBold = misc + QStringLiteral("shnm8x16rb.pcf.gz");
    files.fallbackGothic = firstExisting({"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                          "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"});
    files.fallbackMincho = firstExisting({"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
                                          "/usr/share/fonts/truetype/fonts-japanese-mincho.ttf"});
    return files;
}

GlyphSource::GlyphSource(const FontFiles& files) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
    const QString paths[Impl::SlotCount] = {
        files.gothic,    files.gothicBold,    files.mincho,         files.minchoBold,
        files.halfWidth, files.halfWidthBold, files.fallbackGothic, files.fallbackMincho};
    impl_->paths.assign(std::begin(paths), std::end(paths));
    impl_->faces.resize(impl_->paths.size());
}

GlyphSource::~GlyphSource() {
    // FT_Done_FreeType also frees the faces still open, so a Face destroyed after it would release
    // its handle a second time.
    impl_->faces.clear();
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

GlyphSource& GlyphSource::shared() {
    static GlyphSource source;
    return source;
}

GlyphBitmap GlyphSource::print(const QByteArray& cp932Text, GlyphFace face, bool bold, int x,
                               int y) {
    GlyphBitmap surface;
    int penX = x;
    for (qsizetype i = 0; i < cp932Text.size() && penX < GlyphBitmap::kSize;) {
        const auto lead = static_cast<unsigned char>(cp932Text[i]);
        uint16_t code = lead;
        qsizetype length = 1;
        // The bytes 0x82 0xA0 become the code 0x82A0. A lead byte at the very end has no partner
        // and is looked up as a single-byte code.
        if (Cp932Characters::isLeadByte(lead) && i + 1 < cp932Text.size()) {
            code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(cp932Text[i + 1]));
            length = 2;
        }
        const Ink& ink = impl_->ink(code, face, bold);
        for (int row = 0; row < ink.height; ++row)
            for (int column = 0; column < ink.width; ++column)
                if (ink.black[static_cast<size_t>(row) * ink.width + column])
                    surface.setBlack(penX + ink.left + column, y + ink.top + row);
        penX += ink.advance;
        i += length;
    }
    return surface;
}

// Uses the same lookup as ink(), so the two agree, but renders nothing. Pass exactly one
// character: unlike print(), this joins the first two bytes without testing for a lead byte.
bool GlyphSource::isFromBitmapFace(const QByteArray& cp932Character, GlyphFace face, bool bold) {
    if (cp932Character.isEmpty()) return false;
    uint16_t code = static_cast<unsigned char>(cp932Character[0]);
    if (cp932Character.size() >= 2)
        code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(cp932Character[1]));
    int slot = 0;
    FT_ULong faceCode = 0;
    return impl_->bitmapSource(code, face, bold, slot, faceCode);
}

QStringList GlyphSource::unavailableFonts() const {
    QStringList missing;
    // Opens each face not opened so far, so a call here gives up the time saved by opening on
    // demand.
    for (int slot = 0; slot < Impl::SlotCount; ++slot)
        if (!impl_->face(slot).isOpen()) missing << impl_->face(slot).path();
    return missing;
}
