/*
 * Checks the texts, typefaces and default settings that BoardSetup gives a board. A table of label
 * styles drives one parameterised test, which marks the labels with a text and face of its own,
 * applies a style and compares the 60 labels with the table row. Separate tests pin down the
 * number texts that the table relies on, the fonts behind the typeface names, the failure message,
 * the blanking of cells and the return to defaults. Most of them first bring the board into a
 * different state, so that a setting that was not written shows up.
 */
#include "BoardFixture.h"
#include "platform/Failure.h"
#include "ui/BoardSetup.h"
#include "ui/PanelPicture.h"

namespace {

// A text that no style writes, so a label still showing it was left alone.
const QString kUntouched = QStringLiteral("?");
const QString kNumC1 = QStringLiteral("K_NumC1");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Gives the expected label text for a number without padding: "12" becomes two full-width digits.
QString fw(const char* ascii) {
    return BoardSetup::fullWidthNumber(QString::fromLatin1(ascii).toInt(), false);
}

// One row of expectations for a style. For label 1, firstIsNumber is looked at first, then
// firstText; with neither, the text must be untouched.
struct StyleCase {
    int16_t style;
    const char* firstText;  // nullptr: left as it was
    bool pGothic;           // typeface of label 1
    // With offset -1, label 60 shows 59; with 0 it shows 60.
    int offset;             // labels 2 to 60 show i + offset; 99: left as they were
    bool firstIsNumber;     // label 1 shows 1 + offset
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StyleCase.
void PrintTo(const StyleCase& c, std::ostream* os) { *os << "style " << c.style; }

class LabelStyles : public BoardTest, public ::testing::WithParamInterface<StyleCase> {
  protected:
    // Also called by the test itself between the two padding passes. The face "Other" matches
    // neither expected typeface, so label 1 passes only if the style sets its face.
    void SetUp() override {
        for (int i = 1; i <= 60; ++i) board.state().setLabelText(i, kUntouched);
        board.state().setLabelFace(1, QStringLiteral("Other"));
    }
};

TEST_P(LabelStyles, GiveTheTextsAndTypefaceOfTheirStyle) {
    const auto& c = GetParam();
    for (int16_t pad : {0, 1}) {
        // Brings the markers back; otherwise the second pass would find the texts of the first
        // one.
        SetUp();
        BoardSetup::numberLabels(board, c.style, pad);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " pad " << pad);
        const auto number = [&](int n) { return BoardSetup::fullWidthNumber(n, pad != 0); };
        // Checked for styles outside the table too: -1 leaves the text of label 1 alone but still
        // gives it K_NumC1.
        EXPECT_EQ(board.numberLabel(1).fontName(), c.pGothic ? kPGothic : kNumC1);
        if (c.firstIsNumber)
            EXPECT_EQ(board.numberLabel(1).text(), number(1 + c.offset));
        else if (c.firstText)
            EXPECT_EQ(board.numberLabel(1).text(), QString::fromUtf8(c.firstText));
        else
            EXPECT_EQ(board.numberLabel(1).text(), kUntouched);
        for (int i = 2; i <= 60; ++i)
            EXPECT_EQ(board.numberLabel(i).text(),
                      c.offset == 99 ? kUntouched : number(i + c.offset))
                << i;
        // Only texts and the typeface of label 1 change.
        for (int i = 2; i <= 60; ++i) ASSERT_EQ(board.numberLabel(i).fontName(), kNumC1);
    }
}

// Styles 2 to 11 come in pairs with the same first text, the even one numbering from 1 at label 2
// and the odd one from 2. Below 0 no text changes. Above 11 label 1 becomes blank in the
// proportional face and the others keep their texts. The last row pair includes both ends of the
// 16-bit range.
const StyleCase kStyles[] = {
    {0, nullptr, false, 0, true},    {1, nullptr, false, -1, true},
    {2, "な し", true, -1, false},   {3, "な し", true, 0, false},
    {4, "無 券", true, -1, false},   {5, "無 券", true, 0, false},
    {6, "券なし", true, -1, false},  {7, "券なし", true, 0, false},
    {8, "券無し", true, -1, false},  {9, "券無し", true, 0, false},
    {10, "", true, -1, false},       {11, "", true, 0, false},
    {-1, nullptr, false, 99, false}, {12, "", true, 99, false},
    {32767, "", true, 99, false},    {-32768, nullptr, false, 99, false},
};

// Test names may not contain a minus sign, so -1 becomes "Minus1". Negating -32768 is fine because
// s is an int.
INSTANTIATE_TEST_SUITE_P(All, LabelStyles, ::testing::ValuesIn(kStyles), [](const auto& info) {
    const int s = info.param.style;
    return (s < 0 ? std::string("Minus") : std::string()) + std::to_string(s < 0 ? -s : s);
});

TEST_F(BoardTest, FullWidthNumbers) {
    EXPECT_EQ(BoardSetup::fullWidthNumber(7, false), QStringLiteral("７"));
    EXPECT_EQ(BoardSetup::fullWidthNumber(12, false), QStringLiteral("１２"));
    EXPECT_EQ(BoardSetup::fullWidthNumber(0, true), QStringLiteral("００"));
    // Padding fills up to two digits, so 9 gains a zero and 10 stays as it is.
    EXPECT_EQ(BoardSetup::fullWidthNumber(9, true), QStringLiteral("０９"));
    EXPECT_EQ(BoardSetup::fullWidthNumber(10, true), QStringLiteral("１０"));
    EXPECT_EQ(BoardSetup::fullWidthNumber(60, true), QStringLiteral("６０"));
}

TEST_F(BoardTest, StyleOneWithLeadingZeroReadsFromZeroToFiftyNine) {
    BoardSetup::numberLabels(board, 1, 1);
    EXPECT_EQ(board.numberLabel(1).text(), QStringLiteral("００"));
    EXPECT_EQ(board.numberLabel(2).text(), QStringLiteral("０１"));
    EXPECT_EQ(board.numberLabel(10).text(), QStringLiteral("０９"));
    EXPECT_EQ(board.numberLabel(11).text(), QStringLiteral("１０"));
    EXPECT_EQ(board.numberLabel(60).text(), QStringLiteral("５９"));
}

TEST_F(BoardTest, WordStylesUseAnAsciiBlankInTheMiddle) {
    BoardSetup::numberLabels(board, 3, 0);
    EXPECT_EQ(board.numberLabel(1).text(), QString::fromUtf8("な\x20し"));
    EXPECT_EQ(board.numberLabel(2).text(), fw("2"));
    EXPECT_EQ(board.numberLabel(60).text(), fw("60"));
    // Two kana and one blank; a full-width blank would give the same length, so the text
    // comparison above is what tells them apart.
    EXPECT_EQ(board.numberLabel(1).text().size(), 3);
}

TEST_F(BoardTest, SwitchingBackToStyleZeroRestoresLabelOne) {
    // Style 4 changes both the text and the typeface of label 1, so style 0 has to undo both.
    BoardSetup::numberLabels(board, 4, 0);
    EXPECT_EQ(board.numberLabel(1).text(), QStringLiteral("無 券"));
    BoardSetup::numberLabels(board, 0, 0);
    EXPECT_EQ(board.numberLabel(1).fontName(), kNumC1);
    EXPECT_EQ(board.numberLabel(1).text(), QStringLiteral("１"));
}

TEST_F(BoardTest, LabelStylesLeaveSizesColoursAndVisibilityAlone) {
    board.numberLabel(1).setForeColor(0x123456);
    // Label 2 gets a new text from style 5 and must stay hidden all the same.
    board.numberLabel(2).hide();
    const QRect g = board.numberLabel(1).geometry();
    BoardSetup::numberLabels(board, 5, 1);
    EXPECT_EQ(board.numberLabel(1).foreColor(), 0x123456u);
    EXPECT_TRUE(board.numberLabel(2).isHidden());
    EXPECT_EQ(board.numberLabel(1).geometry(), g);
    EXPECT_TRUE(board.numberLabel(1).fontBold());
}

TEST_F(BoardTest, LabelFacesAreBoldJapaneseFaces) {
    BoardSetup::numberLabels(board, 0, 0);
    EXPECT_EQ(board.numberLabel(1).font().family(), QStringLiteral("IPAGothic"));
    EXPECT_TRUE(board.numberLabel(1).font().bold());
    EXPECT_EQ(board.numberLabel(1).font().pixelSize(), 16);
    BoardSetup::numberLabels(board, 2, 0);
    EXPECT_EQ(board.numberLabel(1).font().family(), QStringLiteral("IPAPGothic"));
    // Label 0 lies outside the 60 numbered ones: it keeps its face and its own size of 17 while
    // label 1 changes.
    EXPECT_EQ(board.numberLabel(0).font().family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(board.numberLabel(0).font().pixelSize(), 17);
    // The faces are really there, with full-width digits.
    const QFontInfo info(board.numberLabel(1).font());
    EXPECT_EQ(info.family(), QStringLiteral("IPAPGothic"));
    // 0xFF16 is the full-width digit 6. QFontInfo above reports the font actually found, whereas
    // family() only repeats the one asked for.
    EXPECT_TRUE(QFontMetrics(board.numberLabel(2).font()).inFont(QChar(0xFF16)));
}

TEST(SeirikenFailure, MessageTextAsWritten) {
    const Failure f = Failure::subscriptOutOfRange();
    // The code 9 comes from the failure itself, and its description is inserted unchanged between
    // the fixed parts.
    EXPECT_EQ(BoardSetup::seirikenFailureText(f),
              QStringLiteral("エラーです！\r\n\r\nコード：9\r\n\r\n内容：") + f.description() +
                  QStringLiteral("\r\n\r\nモジュール：IniIO-SeirikenNumSet( )"));
}

TEST_F(BoardTest, BlankingAllCellsBlanksWhateverTheSettings) {
    for (int i = 1; i <= 60; ++i) {
        // Spreads different settings over the cells: cell 7 gets 3, 3 and 2. Zero mode and shift
        // must still be there after the blanking.
        board.state().setFormat(i, {static_cast<int16_t>(i % 4), static_cast<int16_t>(i % 4),
                                    static_cast<int16_t>(i % 5)});
        board.state().SetCellValue(i, i);
    }
    BoardSetup::blankAllCells(board);
    for (int i = 1; i <= 60; ++i) {
        EXPECT_EQ(board.cell(i).shownText(), QString()) << i;
        EXPECT_EQ(board.cell(i).zeroMode(), i % 4);
        EXPECT_EQ(board.cell(i).shift(), i % 4);
    }
}

TEST_F(BoardTest, BoardDefaultsWriteTheOptionsAndTheBuiltInPicture) {
    // These values differ from the defaults expected below, so each check proves a write.
    options.set(opt::labelsShown, false);
    options.set(opt::labelColourOff, 0);
    options.set(opt::labelColourOn1, 0);
    options.set(opt::labelColourOn2, 0);
    board.backlightPicture(1) = QImage(4, 4, QImage::Format_RGB32);
    // Style 7 with padding would show label 9 as a padded 9, so the plain digit below proves that
    // both style and padding were reset.
    BoardSetup::numberLabels(board, 7, 1);
    BoardSetup::applyBoardDefaults(board, options);
    EXPECT_TRUE(options.get(opt::labelsShown));
    EXPECT_EQ(options.get(opt::labelColourOff), 0xFFFFFFu);
    EXPECT_EQ(options.get(opt::labelColourOn1), 0xC0FFC0u);
    EXPECT_EQ(options.get(opt::labelColourOn2), 0xC0FFC0u);
    EXPECT_EQ(board.numberLabel(1).text(), QStringLiteral("１"));
    EXPECT_EQ(board.numberLabel(1).fontName(), kNumC1);
    EXPECT_EQ(board.numberLabel(9).text(), QStringLiteral("９"));
    EXPECT_EQ(board.backlightPicture(0), std::nullopt);  // the built-in one
    EXPECT_EQ(board.picture(), PanelPicture::builtIn());
    // The picture put into mode 1 above must be gone: modes 1 and 2 end up equal to mode 0, which
    // holds no picture of its own.
    EXPECT_EQ(board.backlightPicture(1), board.backlightPicture(0));
    EXPECT_EQ(board.backlightPicture(2), board.backlightPicture(0));
}

}  // namespace
