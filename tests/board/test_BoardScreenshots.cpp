#include <QDir>
#include <QTemporaryDir>

#include "BoardFixture.h"
#include "ui/Backlight.h"
#include "ui/BoardLayout.h"

// Grabs of the board as the operator sees it. With MILNEA_SCREENSHOT_DIR set,
// they are also saved there as PNG files to be looked at.
namespace {

void saveIfAsked(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("MILNEA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name)));
}

int countColour(const QImage& img, const QRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

constexpr QRgb kLit = qRgb(0xF8, 0xD2, 0x72);  // 0x72D2F8 as red, green, blue

class BoardScreenshots : public BoardTest {
  protected:
    void SetUp() override { board.onLoad(); }
    QImage grab() { return board.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(BoardScreenshots, AtStartUp) {
    const QImage img = grab();
    saveIfAsked(img, "board_startup.png");
    ASSERT_EQ(img.size(), QSize(704, 289));
    for (int i = 1; i <= 60; ++i) {
        const QRect cell = BoardLayout::cellPixels(i);
        EXPECT_EQ(countColour(img, cell, kLit), 0) << i;
        // Unlit segments and the label's white text are there.
        EXPECT_GT(countColour(img, cell, qRgb(0x96, 0x96, 0x96)), 0) << i;
        EXPECT_GT(countColour(img, BoardLayout::labelPixels(i), qRgb(255, 255, 255)), 0) << i;
    }
}

TEST_F(BoardScreenshots, AllCellsLit) {
    for (int i = 1; i <= 60; ++i) board.state().lightAll(i, true);
    const QImage img = grab();
    saveIfAsked(img, "board_lit.png");
    for (int i = 1; i <= 60; ++i) {
        const QRect cell = BoardLayout::cellPixels(i);
        for (int k = 0; k < 4; ++k)
            EXPECT_GT(countColour(img, QRect(cell.left() + 13 * k, cell.top(), 13, 20), kLit), 0)
                << i << "/" << k;
    }
}

TEST_F(BoardScreenshots, SampleFares) {
    const int fares[] = {150, 170, 190, 210, 240, 270, 300, 340, 380, 420};
    for (int i = 1; i <= 10; ++i) board.state().SetCellValue(i, fares[i - 1]);
    // One fare in the shifted cell 48 and a ticket beyond the route (-1) in 49.
    board.state().SetCellValue(48, 1050);
    board.state().SetCellValue(49, -1);
    board.state().showName(QStringLiteral("市役所前"));
    const QImage img = grab();
    saveIfAsked(img, "board_fares.png");
    // 150 in cell 1 lights positions 2 to 4 only.
    const QRect c1 = BoardLayout::cellPixels(1);
    EXPECT_EQ(countColour(img, QRect(c1.left(), c1.top(), 13, 20), kLit), 0);
    for (int k = 1; k < 4; ++k)
        EXPECT_GT(countColour(img, QRect(c1.left() + 13 * k, c1.top(), 13, 20), kLit), 0);
    // Cell 48 starts shifted: 1050 shows its last digits moved left, the last position unlit.
    const QRect c48 = BoardLayout::cellPixels(48);
    EXPECT_EQ(countColour(img, QRect(c48.left() + 39, c48.top(), 13, 20), kLit), 0);
    EXPECT_EQ(board.cell(48).shownText(), QStringLiteral("050 "));
}

}  // namespace

namespace {

// The backlight modes: ON1 with the built-in panel, ON2 with a user panel
// smaller than the board (the rest stays the window's grey).
TEST_F(BoardScreenshots, BacklightOn1AndOn2) {
    options.set(opt::labelColourOn1, 0x40FF40u);
    Backlight::switchBoard(board, options, fakes.messages, 1);
    QImage img = grab();
    saveIfAsked(img, "board_on1.png");
    EXPECT_GT(countColour(img, BoardLayout::labelPixels(1), qRgb(0x40, 0xFF, 0x40)), 0);

    QTemporaryDir dir;
    QImage panel(500, 200, QImage::Format_RGB32);
    panel.fill(QColor(0x20, 0x20, 0x60));
    ASSERT_TRUE(panel.save(dir.filePath("on2.png")));
    options.set(opt::pictureSetting, opt::PictureSetting::PerMode);
    options.set(opt::on2PictureSource, opt::PictureSource::UserFile);
    options.set(opt::pictureOn2, dir.filePath("on2.png"));
    Backlight::switchBoard(board, options, fakes.messages, 2);
    img = grab();
    saveIfAsked(img, "board_on2_user_panel.png");
    EXPECT_EQ(img.pixel(2, 2), qRgb(0x20, 0x20, 0x60));
    EXPECT_EQ(img.pixel(703, 288), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_GT(countColour(img, BoardLayout::labelPixels(1), qRgb(0xC0, 0xFF, 0xC0)), 0);
}

}  // namespace
