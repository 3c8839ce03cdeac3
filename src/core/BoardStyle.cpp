/*
 * Holds the board's looks as one constant table and finds them by id or by key word. A look is
 * stored by its key alone: save writes the key that of() gives for an id, and load reads the word
 * back and maps it through forKey. Both lookups fall back to the first entry, so the standard look
 * has to stay first. writeColours copies a look's colours into the options; its face, frame and
 * dot settings are read from the table itself.
 */
#include "core/BoardStyle.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "core/OptionsModel.h"
#include "platform/FileReplacer.h"
#include "platform/IniText.h"

using BoardStyles::rgb;

namespace {

using S = BoardStyle;

// The built-in picture's panel as it always was.
constexpr S::Face kStandardFace{rgb(0x000000), rgb(0x303030), rgb(0x606060), rgb(0x181818),
                                rgb(0xC8C8C8), rgb(0x282828), rgb(0x000000), rgb(0x808080)};
// Black all round the cells; the strip's housing a shade above black.
constexpr S::Face kLedFace{rgb(0x000000), rgb(0x303030), rgb(0x202020), rgb(0x000000),
                           rgb(0xC8C8C8), rgb(0x141414), rgb(0x000000), rgb(0x000000)};
// rgb() swaps the outer bytes: 0xDADCD2, red first, is held as 0xD2DCDA. The last colour,
// digitArea, equals this look's digitBack and stripBack, so change the three together.
constexpr S::Face kLcdFace{rgb(0xDADCD2), rgb(0x9A9C94), rgb(0x9A9C94), rgb(0xB8BCAE),
                           rgb(0x30342C), rgb(0xA8AC9E), rgb(0xDADCD2), rgb(0xC8D0B4)};

// An LED look: black face, lit and unlit colour of the same LEDs.
constexpr S led(S::Id id, const char* key, const char16_t* name, uint32_t lit, uint32_t unlit) {
    // The values are positional, in the struct's order: digitUnlit comes before digitLit, the
    // reverse of the parameters. Swapped, they would still compile.
    return {id,
            key,
            name,
            {rgb(0xC8C8C8), rgb(0xFFFFFF), rgb(0xFFFFFF)},
            rgb(0x000000),
            unlit,
            lit,
            rgb(0x000000),
            lit,
            kLedFace,
            S::StripFrame::Plain,
            S::DotShape::Round,
            true,
            unlit,
            true,
            S::LabelFace::CompactNumerals};
}

// The standard entry gives its numbers without rgb(), already blue first: 0x00FFFF here is yellow,
// not cyan.
const std::array<BoardStyle, 5> kStyles{{
    // The options' defaults and the board as it always was drawn.
    {S::Id::Standard,
     "standard",
     u"標準",
     {0xFFFFFF, 0xC0FFC0, 0xC0FFC0},
     0x808080,
     0x969696,
     0x72D2F8,
     0x808080,
     0x00FFFF,
     kStandardFace,
     S::StripFrame::Sunken,
     S::DotShape::AsScaled,
     false,
     0,
     false,
     S::LabelFace::FullWidth},
    led(S::Id::LedAmber, "led-amber", u"LED 橙", rgb(0xFF9000), rgb(0x2A1400)),
    led(S::Id::LedRed, "led-red", u"LED 赤", rgb(0xFF2A10), rgb(0x2C0804)),
    led(S::Id::LedWhite, "led-white", u"LED 白", rgb(0xF4F4F0), rgb(0x262626)),
    // Dark pixels on a light panel; square pixels, faint unlit ones.
    {S::Id::Lcd,
     "lcd",
     u"液晶",
     {rgb(0x262A20), rgb(0x262A20), rgb(0x262A20)},
     rgb(0xC8D0B4),
     rgb(0xB8C0A4),
     rgb(0x1C2018),
     rgb(0xC8D0B4),
     rgb(0x1C2018),
     kLcdFace,
     S::StripFrame::Plain,
     S::DotShape::AsScaled,
     true,
     rgb(0xB8C0A4),
     true,
     S::LabelFace::CompactNumerals},
}};

}  // namespace

void BoardStyle::writeColours(OptionsModel& o) const {
    o.set(opt::labelColourOff, labelColours[0]);
    o.set(opt::labelColourOn1, labelColours[1]);
    o.set(opt::labelColourOn2, labelColours[2]);
    o.set(opt::digitBackColour, digitBack);
    o.set(opt::digitUnlitColour, digitUnlit);
    o.set(opt::digitLitColour, digitLit);
    o.set(opt::stripBackColour, stripBack);
    o.set(opt::stripDotColour, stripFore);
}

namespace BoardStyles {

const std::array<BoardStyle, 5>& all() { return kStyles; }

const BoardStyle& of(BoardStyle::Id id) {
    for (const BoardStyle& s : kStyles)
        if (s.id == id) return s;
    return kStyles[0];
}

const BoardStyle& forKey(const QString& key) {
    // The match is exact, case included: "LED-RED" finds nothing and gives the standard look.
    for (const BoardStyle& s : kStyles)
        if (key == QLatin1String(s.key)) return s;
    return kStyles[0];
}

BoardStyle::Id load(const QString& path) {
    if (path.isEmpty()) return BoardStyle::Id::Standard;
    const QSettings s(path, QSettings::IniFormat);
    // A missing file or entry yields an empty string here, which matches no key, so it needs no
    // check of its own.
    return forKey(s.value(QStringLiteral("board/look")).toString()).id;
}

bool save(const QString& path, BoardStyle::Id id) {
    if (path.isEmpty()) return false;
    // The configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Section and entry must stay the "board/look" that load asks for.
    const QByteArray text =
        IniText::section(QStringLiteral("board"), {{"look", QLatin1String(of(id).key)}});
    return FileReplacer::writeWhole(path, text) == FileReplacer::Error::None;
}

}  // namespace BoardStyles
