#include <QDir>
#include <QImage>

#include "BoardFixture.h"
#include "ui/BoardView.h"
#include "widgets/StopNameStrip.h"
#include "widgets/strip/GlyphSource.h"
#include "widgets/strip/ManualScrollClock.h"

// The standard look draws the board exactly as it was drawn before looks
// existed: grabs compared pixel for pixel with images kept beside this test.
// MILNEA_WRITE_GOLDEN=1 writes them anew (only ever from a tree whose
// drawing is known good).
namespace {

QString goldenPath(const QString& name) {
    return QStringLiteral(MILNEA_SOURCE_DIR "/tests/board/golden/") + name;
}

// The first differing pixel, for the message.
QString firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return QStringLiteral("(%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return {};
}

void expectGolden(const QImage& grabbed, const QString& name) {
    const QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIntValue("MILNEA_WRITE_GOLDEN") == 1) {
        QDir().mkpath(goldenPath(QString()));
        ASSERT_TRUE(image.save(goldenPath(name)));
        return;
    }
    const QImage golden = QImage(goldenPath(name)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << qPrintable(goldenPath(name));
    EXPECT_EQ(firstDifference(image, golden), QString()) << qPrintable(name);
}

class StandardGolden : public BoardTest, public ::testing::WithParamInterface<int> {};

// Fares, a ticket beyond the route, a shifted cell, lit and unlit digits and
// a name on the strip, at every zoom step.
TEST_P(StandardGolden, BoardAtZoom) {
    board.onLoad();
    const int fares[] = {150, 170, 190, 210, 240, 270, 300, 340, 380, 420};
    for (int i = 1; i <= 10; ++i) board.state().SetCellValue(i, fares[i - 1]);
    board.state().lightAll(21, true);
    board.state().SetCellValue(48, 1050);
    board.state().SetCellValue(49, -1);
    board.state().showName(QStringLiteral("市役所前"));
    board.setView({GetParam(), false});
    expectGolden(board.grab().toImage(), QStringLiteral("standard_board_%1.png").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Zooms, StandardGolden, ::testing::Values(100, 150, 200, 300));

// The strip alone at the full-screen scale of a 1920 x 1080 screen, its
// half-width pair and a long name stopped mid-scroll.
TEST(StandardGoldenStrip, StripAtFullScreenScale) {
    auto clock = std::make_unique<ManualScrollClock>();
    ManualScrollClock& time = *clock;
    StopNameStrip strip(std::move(clock), GlyphSource::shared());
    strip.setZoom(2.5);
    strip.showName(QStringLiteral("ab駅前通り北口バス停留所"));
    time.advance(std::chrono::milliseconds(2600));
    expectGolden(strip.grab().toImage(), QStringLiteral("standard_strip_250.png"));
}

}  // namespace
