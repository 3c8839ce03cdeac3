/*
 * Exercises Backlight::switchBoard on a board window whose message boxes are recorded. A test
 * writes picture files into a temporary folder, points the options at them, switches to a mode and
 * reads back the board's picture, label colours and messages. The picture left by one switch is
 * often the starting state for the next, so the order of switches within a test matters. A missing
 * file is expected to pass silently and an unreadable one to give one message; the labels take the
 * mode's colour in both cases.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BoardFixture.h"
#include "platform/Failure.h"
#include "settings/ApplyOptions.h"
#include "ui/Backlight.h"
#include "ui/BoardWindowLook.h"
#include "ui/PanelPicture.h"

// The backlight switch on a real board, with picture files made here.
namespace {

// Owns the temporary folder that the picture files live in; the folder and its files are removed
// with the fixture after each test.
class BacklightTest : public BoardTest {
  protected:
    QTemporaryDir dir;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        board.onLoad();
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(name); }
    // Writes a file of one plain colour and returns its full path. With no format given, Qt
    // chooses one from the file name's suffix.
    QString picture(const char* name, QSize size, QColor colour, const char* format = nullptr) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(path(name), format));
        return path(name);
    }
    // Writes raw content, for files that an image writer would not produce. The file is closed
    // when this function returns, so the caller can read it in full.
    QString bytes(const char* name, const QByteArray& content) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(name);
    }
    // Sets the options for one mode: a picture per mode, taken from a user file, at this path. The
    // mode indexes two tables of three entries and must be 0, 1 or 2. The board does not change
    // until click() is called.
    void userPanel(int mode, const QString& file) {
        options.set(opt::pictureSetting, opt::PictureSetting::PerMode);
        static const opt::ChoiceKey<opt::PictureSource>* const kSource[3] = {
            &opt::offPictureSource, &opt::on1PictureSource, &opt::on2PictureSource};
        static const opt::TextKey* const kPath[3] = {&opt::pictureOff, &opt::pictureOn1,
                                                     &opt::pictureOn2};
        options.set(*kSource[mode], opt::PictureSource::UserFile);
        options.set(*kPath[mode], file);
    }
    // Calls the switch directly rather than through a button, which lets a test pass an index that
    // has no mode.
    void click(int16_t index) { Backlight::switchBoard(board, options, fakes.messages, index); }
    uint32_t labelColour(int i) { return board.numberLabel(i).foreColor(); }
    // The ASSERT leaves this helper at the first wrong label, but the calling test carries on.
    void expectLabels(uint32_t colour) {
        for (int i = 1; i <= 60; ++i) ASSERT_EQ(labelColour(i), colour) << i;
    }
    // Grabs the window as drawn, which can differ from board.picture() when the picture is cut or
    // leaves grey around it.
    QImage shown() { return board.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(BacklightTest, BuiltInPicturesTellTheModesApartOnlyByTheLabels) {
    const QImage builtIn = PanelPicture::builtIn();
    for (auto [mode, colour] :
         {std::pair<int16_t, uint32_t>{1, 0xC0FFC0}, {2, 0xC0FFC0}, {0, 0xFFFFFF}}) {
        // Mode 0 comes last, so its white has to replace the green of the modes before it.
        click(mode);
        EXPECT_EQ(board.picture(), builtIn) << mode;
        expectLabels(colour);
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(BacklightTest, AMissingUserPanelChangesOnlyTheLabels) {
    const QString red = picture("off.png", {704, 289}, Qt::red);
    userPanel(0, red);
    click(0);
    EXPECT_EQ(board.picture().pixel(10, 10), qRgb(255, 0, 0));
    // ON1's own panel is gone: the picture of the mode before stays.
    userPanel(1, path("gone.png"));
    // The picture stays red from mode 0 while the labels turn to the colour of mode 1, so the two
    // are updated independently.
    click(1);
    EXPECT_EQ(board.picture().pixel(10, 10), qRgb(255, 0, 0));
    expectLabels(0xC0FFC0);
    // Hidden files and folders are missing too; an empty path as well.
    for (const QString& p : {picture(".hidden.png", {10, 10}, Qt::blue), dir.path(), QString()}) {
        // The hidden file exists and holds a readable blue picture, so a red pixel shows that it
        // was treated as missing and not merely that reading failed.
        userPanel(1, p);
        click(1);
        EXPECT_EQ(board.picture().pixel(5, 5), qRgb(255, 0, 0)) << p.toStdString();
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
    // Back to built-in pictures for all modes.
    options.set(opt::pictureSetting, opt::PictureSetting::BuiltIn);
    click(1);
    EXPECT_EQ(board.picture(), PanelPicture::builtIn());
}

TEST_F(BacklightTest, UserPanelPathsOutsideTheCodePageOrOfAnyLengthAreTakenAsTyped) {
    // A name code page 932 cannot hold is read as it stands.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8("한글😀")));
    // The name includes the folder made just above; without that folder the save would fail.
    const QString unicode = picture("한글😀/panel.png", {50, 20}, Qt::blue);
    userPanel(1, unicode);
    click(1);
    EXPECT_EQ(board.picture().pixel(5, 5), qRgb(0, 0, 255));
    // Paths of 1000 characters name nothing: the picture stays, no message.
    for (const QString& p : {QString(1000, u'a'), dir.path() + u'/' + QString(1000, u'あ') + ".png",
                             dir.path() + QString(500, u'/') + "x.png"}) {
        // The three paths are one long relative name, an overlong file name in a real folder, and
        // 500 slashes before a file that was not made. The blue of mode 1 must survive each of
        // them.
        userPanel(2, p);
        click(2);
        EXPECT_EQ(board.picture().pixel(5, 5), qRgb(0, 0, 255));
        expectLabels(0xC0FFC0);
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(BacklightTest, APictureThatCannotBeReadShowsItsFailureAndTheLabelsStillChange) {
    // Holds a complete, valid picture first; half of its bytes are later written out as a
    // truncated file.
    QByteArray png;
    {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::green);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
    }
    // A bitmap header claiming 20000 x 20000 pixels of 24 bits, and no pixels.
    QByteArray huge("BM");
    // Appends the low byte first, the order bitmap headers use: 54 becomes the bytes 36 00 00 00
    // in hexadecimal.
    const auto le32 = [&huge](uint32_t v) {
        for (int i = 0; i < 4; ++i) huge.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto le16 = [&huge](uint16_t v) {
        huge.append(static_cast<char>(v & 0xFF));
        huge.append(static_cast<char>(v >> 8));
    };
    // 54 header bytes plus 20000 x 20000 x 3 make 1200000054, which still fits in 32 bits. The
    // claimed size therefore agrees with the claimed dimensions, and only the pixels are absent.
    le32(54 + 20000u * 20000u * 3u);
    le32(0);
    le32(54);
    le32(40);
    le32(20000);
    le32(20000);
    le16(1);
    le16(24);
    le32(0);
    le32(20000u * 20000u * 3u);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);

    const QString files[] = {
        bytes("notes.bmp", "this is a text file, not a picture\n"),
        bytes("half.png", png.left(png.size() / 2)),
        bytes("huge.bmp", huge),
        bytes("empty.jpg", {}),
    };
    for (const QString& file : files) {
        // Cleared for each file, so the count of one below belongs to this file alone.
        fakes.messages.shown.clear();
        // Puts the built-in picture back as the known starting point; the failed switch must leave
        // it there.
        board.setPicture(std::nullopt);
        userPanel(2, file);
        click(2);
        ASSERT_EQ(fakes.messages.shown.size(), 1u) << file.toStdString();
        const auto& m = fakes.messages.shown[0];
        EXPECT_EQ(m.title, "エラー");
        EXPECT_EQ(m.icon, MessageBoxes::Icon::Error);
        EXPECT_EQ(m.text,
                  "エラーです。\r\n\r\nエラーコード：481"
                  "　指定した画像の内容が不正です。この部分では扱えません。")
            << file.toStdString();
        EXPECT_EQ(board.picture(), PanelPicture::builtIn());
        expectLabels(0xC0FFC0);
    }
}

TEST_F(BacklightTest, FailureTextsByNumber) {
    struct Case {
        int number;
        const char* explanation;
    };
    // 7 and 28 share one explanation, and so do 53 and 76. For 380 the explanation is empty, so
    // the message ends right after the number.
    const Case cases[] = {
        {7, "　内部的なエラーです。ヨルカへ報告してください。エラー場所：frmCtl.Option4_Click()"},
        {28, "　内部的なエラーです。ヨルカへ報告してください。エラー場所：frmCtl.Option4_Click()"},
        {53, "　画像ファイルが見つからないか、指定している場所が不正です。"},
        {76, "　画像ファイルが見つからないか、指定している場所が不正です。"},
        {68, "　デバイスエラーもしくは準備が出来ていません。"},
        {481, "　指定した画像の内容が不正です。この部分では扱えません。"},
        {380, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Backlight::failureText(Failure::make(c.number)),
                  "エラーです。\r\n\r\nエラーコード：" + QString::number(c.number) +
                      QString::fromUtf8(c.explanation));
    // A picture file that vanished between the test and the read.
    try {
        // Called directly, without the switch around it, so the failure reaches the test as an
        // exception. Number 53 is one of the two that carry the "not found" text above.
        Backlight::loadPicture(path("vanished.png"));
        ADD_FAILURE();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), 53);
    }
}

TEST_F(BacklightTest, AnIndexOutsideTheModesBlackensTheLabelsAndKeepsThePicture) {
    userPanel(0, picture("off.png", {704, 289}, Qt::red));
    click(0);
    // One index above the modes and one below. The switch to mode 0 beforehand gives the board a
    // red picture to keep and label colours to lose.
    for (int16_t index : {3, -1}) {
        click(index);
        EXPECT_EQ(board.picture().pixel(10, 10), qRgb(255, 0, 0));
        expectLabels(0);
    }
}

TEST_F(BacklightTest, PicturesStandAtTheTopLeftAtTheirOwnSize) {
    // Larger: cut at the right and bottom.
    userPanel(0, picture("big.png", {900, 400}, Qt::blue));
    click(0);
    QImage img = shown();
    EXPECT_EQ(img.size(), QSize(704, 289));
    // The last pixel of the 704 x 289 window is blue, so the picture covers it up to the corner.
    EXPECT_EQ(img.pixel(703, 288), qRgb(0, 0, 255));
    // Smaller: the rest is the window's grey. Every format the dialog offers
    // (Qt writes no GIF: a 1 x 1 red one by hand).
    const QString gif = bytes("small.gif", QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                                                      "\xff\x00\x00\x00\x00\x00,\x00\x00\x00"
                                                      "\x00\x01\x00\x01\x00\x00\x02\x02"
                                                      "D\x01\x00;",
                                                      35));
    for (const QString& file :
         {picture("small.bmp", {100, 50}, Qt::red), picture("small.jpg", {100, 50}, Qt::red),
          picture("small.png", {100, 50}, Qt::red), gif}) {
        userPanel(0, file);
        click(0);
        img = shown();
        const QRgb p = img.pixel(0, 0);
        // Limits instead of an exact red, since JPEG does not keep colours exactly.
        EXPECT_GT(qRed(p), 240) << file.toStdString();
        EXPECT_LT(qGreen(p), 16) << file.toStdString();
        EXPECT_EQ(img.pixel(703, 288), qRgb(0xC0, 0xC0, 0xC0)) << file.toStdString();
        // This point lies just beyond 100 x 50 in both directions, so grey here shows that the
        // picture was not stretched.
        EXPECT_EQ(img.pixel(120, 60), qRgb(0xC0, 0xC0, 0xC0)) << file.toStdString();
    }
    EXPECT_TRUE(fakes.messages.shown.empty());
}

TEST_F(BacklightTest, ApplyingTheOptionsChangesTheBoardAtOnce) {
    // Stands in for the panel's mode buttons: mode 0 is reported as selected, and a switch goes to
    // the same function that click() uses. That is why the labels below are expected in
    // labelColourOff.
    struct OnlyOff : BacklightSwitch {
        BoardWindow& board;
        OptionsModel& options;
        MessageBoxes& messages;
        OnlyOff(BoardWindow& b, OptionsModel& o, MessageBoxes& m)
            : board(b), options(o), messages(m) {}
        bool backlightSelected(int i) const override { return i == 0; }
        void switchTo(int16_t index) override {
            Backlight::switchBoard(board, options, messages, index);
        }
    } panel(board, options, fakes.messages);
    BoardWindowLook look(board);

    options.set(opt::labelsShown, false);
    options.set(opt::labelStyle, 1);
    options.set(opt::labelZeroPad, true);
    // The six colours all differ, so one applied to the wrong part of the board makes a check
    // fail.
    options.set(opt::labelColourOff, 0x0000FFu);
    options.set(opt::digitBackColour, 0x202020u);
    options.set(opt::digitUnlitColour, 0x303030u);
    options.set(opt::digitLitColour, 0x00FF00u);
    options.set(opt::stripBackColour, 0x101010u);
    options.set(opt::stripDotColour, 0xFF0000u);
    options.set(opt::stripFont, 1);
    options.set(opt::stripBold, true);
    // Sound and folder options change nothing on the board.
    options.set(opt::routeSetSound, "/sounds/set.wav");
    options.set(opt::fareFolder, "/fares");
    ApplyOptions::applyOptions(options, look, panel);

    for (int i = 1; i <= 60; ++i) {
        SCOPED_TRACE(i);
        // isHidden() reports the label's own hidden state, whether or not the board is on the
        // screen.
        EXPECT_TRUE(board.numberLabel(i).isHidden());
        EXPECT_EQ(board.numberLabel(i).foreColor(), 0x0000FFu);
        EXPECT_EQ(board.cell(i).backColor(), 0x202020u);
        EXPECT_EQ(board.cell(i).unlitColor(), 0x303030u);
        EXPECT_EQ(board.cell(i).litColor(), 0x00FF00u);
    }
    // Style 1 counts from zero, and padding makes two digits: label 1 shows 0 as 00, label 60
    // shows 59.
    EXPECT_EQ(board.numberLabel(1).text(), "００");
    EXPECT_EQ(board.numberLabel(60).text(), "５９");
    // The clock has no colour option of its own here; its two digit groups follow the lit colour
    // of the cells.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(board.clockDigits(i).litColor(), 0x00FF00u);
    EXPECT_EQ(board.strip().backColor(), 0x101010u);
    EXPECT_EQ(board.strip().foreColor(), 0xFF0000u);
    EXPECT_EQ(board.strip().fontMode(), 1);
    EXPECT_TRUE(board.strip().fontBold());
    EXPECT_EQ(board.picture(), PanelPicture::builtIn());
}

}  // namespace
