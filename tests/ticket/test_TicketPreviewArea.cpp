#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "support/RecordingSeiriken.h"
#include "support/TestServices.h"
#include "ticket/TicketPreviewArea.h"

namespace {

struct PreviewAreaTest : ::testing::Test {
    FakeServices fakes;
    RecordingSeiriken library;
    QString savePath;
    int asked = 0;
    TicketPreviewArea area{{library, fakes.messages, [this](QWidget*) {
                                ++asked;
                                return savePath;
                            }}};
    PreviewAreaTest() {
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void drawSomething() { area.drawTicket("a.4SP", {}); }
};

}  // namespace

TEST_F(PreviewAreaTest, RightButtonOpensTheMenuOtherButtonsDoNothing) {
    const QPoint spot(20, 20);
    QTest::mousePress(area.picSeirikenPrev, Qt::LeftButton, {}, spot);
    QTest::mouseRelease(area.picSeirikenPrev, Qt::LeftButton, {}, spot);
    EXPECT_FALSE(area.MnuHide->isVisible());
    QTest::mousePress(area.picSeirikenPrev, Qt::MiddleButton, {}, spot);
    QTest::mouseRelease(area.picSeirikenPrev, Qt::MiddleButton, {}, spot);
    EXPECT_FALSE(area.MnuHide->isVisible());

    QTest::mousePress(area.picSeirikenPrev, Qt::RightButton, {}, spot);
    EXPECT_TRUE(area.MnuHide->isVisible());
    const auto actions = area.MnuHide->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("コピー(&C)"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("画像として保存(&S)..."));
    area.MnuHide->hide();
}

TEST_F(PreviewAreaTest, CopyPutsThePictureAsDrawnOnTheClipboard) {
    area.resizePicture(200, 110);
    EXPECT_EQ(area.picSeirikenPrev->size(), QSize(200, 110));
    drawSomething();
    area.MnuHideCopy->trigger();
    QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(200, 110));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), area.picSeirikenPrev->image());
    EXPECT_FALSE(allWhite(copied));

    // An empty picture copies as a white bitmap.
    area.clearPreview();
    area.MnuHideCopy->trigger();
    copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(200, 110));
    EXPECT_TRUE(allWhite(copied.convertToFormat(QImage::Format_RGB32)));
}

TEST_F(PreviewAreaTest, SaveWritesAPngWhereTheOperatorChose) {
    QTemporaryDir dir;
    drawSomething();
    area.MnuHideSave->trigger();  // cancelled: nothing written, nothing said
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fakes.messages.shown.empty());

    savePath = dir.filePath("ticket");
    area.MnuHideSave->trigger();
    QImage saved(dir.filePath("ticket.png"));
    ASSERT_FALSE(saved.isNull()) << "the .png ending is added";
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), area.picSeirikenPrev->image());

    savePath = dir.filePath("no/such/folder/x.png");
    area.MnuHideSave->trigger();
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].icon, MessageBoxes::Icon::Error);
}

TEST_F(PreviewAreaTest, CompanyIsTheSelectedPositionOrMinusOne) {
    EXPECT_EQ(area.company(), -1);
    library.plugins["p"].companies = QStringList{"甲", "乙", "丙"};
    library.MN4_SetCorpAddList("p", *area.Combo1);
    EXPECT_EQ(area.company(), -1) << "filling the list selects nothing";
    area.Combo1->setCurrentIndex(2);
    EXPECT_EQ(area.company(), 2);
}
