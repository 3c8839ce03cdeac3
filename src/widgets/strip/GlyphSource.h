#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "widgets/strip/GlyphBitmap.h"

enum class GlyphFace { Gothic, Mincho };

// Prints characters black on white onto a 16 x 16 surface and reads back the
// black pixels. Full-width characters come from the Shinonome 16-dot bitmap
// faces (looked up by JIS X 0208 code), half-width ones from the 8 x 16
// faces; characters those lack are rendered from the IPA outline faces at 16
// pixels without smoothing.
class GlyphSource {
  public:
    struct FontFiles {
        QString gothic, gothicBold, mincho, minchoBold;
        QString halfWidth, halfWidthBold;
        QString fallbackGothic, fallbackMincho;
    };
    // Where the Debian font packages put the faces.
    static FontFiles installedFonts();

    explicit GlyphSource(const FontFiles& files = installedFonts());
    ~GlyphSource();
    GlyphSource(const GlyphSource&) = delete;
    GlyphSource& operator=(const GlyphSource&) = delete;

    // The process-wide source over the installed fonts.
    static GlyphSource& shared();

    // Clears the surface and prints the code page 932 text with the top left of
    // its first character cell at (x, y); what falls outside is cut off.
    GlyphBitmap print(const QByteArray& cp932Text, GlyphFace face, bool bold, int x = 0, int y = 0);

    // True when the character is printed from one of the 16-dot bitmap faces.
    bool isFromBitmapFace(const QByteArray& cp932Character, GlyphFace face, bool bold);

    // Font files that could not be opened (their characters print blank).
    QStringList unavailableFonts() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
