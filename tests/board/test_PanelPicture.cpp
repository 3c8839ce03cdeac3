/*
 * Checks the built-in panel picture against the board's layout, and the region function for
 * rounded rectangles. The picture is drawn separately from the cells and labels placed over it, so
 * its fields are sampled at the rectangles BoardLayout gives for them.
 */
#include <gtest/gtest.h>

#include "ui/BoardLayout.h"
#include "ui/PanelPicture.h"
#include "ui/WindowRegion.h"

namespace {

// right() and bottom() of a QRect are the last pixels inside it, hence the <=. The alpha byte is
// forced to 0xFF, so colour must be opaque to match. An empty rectangle gives true.
bool allPixels(const QImage& img, const QRect& r, QRgb colour) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) | 0xFF000000) != colour) return false;
    return true;
}

TEST(PanelPicture, FieldsSitExactlyWhereCellsAndLabelsDo) {
    const QImage img = PanelPicture::builtIn();
    ASSERT_EQ(img.size(), QSize(704, 289));
    for (int cell = 1; cell <= 60; ++cell) {
        const QRect digits = BoardLayout::cellPixels(cell);
        const QRect label = BoardLayout::labelPixels(cell);
        EXPECT_TRUE(allPixels(img, digits, PanelPicture::kDigitArea)) << cell;
        EXPECT_TRUE(allPixels(img, label, PanelPicture::kLabelArea)) << cell;
        // The grey stops at the cell's edge.
        EXPECT_NE(img.pixel(digits.left() - 1, digits.center().y()) | 0xFF000000,
                  PanelPicture::kDigitArea);
        // right() + 1 is the first pixel outside the cell, so a grey field even one pixel too wide
        // fails.
        EXPECT_NE(img.pixel(digits.right() + 1, digits.center().y()) | 0xFF000000,
                  PanelPicture::kDigitArea);
        EXPECT_NE(img.pixel(digits.center().x(), digits.bottom() + 1) | 0xFF000000,
                  PanelPicture::kDigitArea);
    }
}

TEST(PanelPicture, HasTheStripFrameAndTheLegend) {
    const QImage img = PanelPicture::builtIn();
    const QRect strip = BoardLayout::toPixels(BoardLayout::kStrip);
    // Frame around the strip.
    EXPECT_NE(img.pixel(strip.left() - 3, strip.center().y()), PanelPicture::kPanel);
    EXPECT_NE(img.pixel(strip.right() + 3, strip.center().y()), PanelPicture::kPanel);
    // Legend ink between the strip and the first column.
    const QRect legend(strip.right() + 5, strip.top(),
                       BoardLayout::cellPixels(1).left() - strip.right() - 10, strip.height());
    // Counts bright pixels in an area kept about 5 pixels clear of the strip and of the first
    // column, so that neither the frame nor a cell's grey is taken for legend ink.
    int ink = 0;
    for (int y = legend.top(); y <= legend.bottom(); ++y)
        for (int x = legend.left(); x <= legend.right(); ++x)
            if (qGray(img.pixel(x, y)) > 128) ++ink;
    EXPECT_GT(ink, 200);
    // Black panel elsewhere: below the last row, right of the last column.
    EXPECT_EQ(img.pixel(350, 280), PanelPicture::kPanel);
    EXPECT_EQ(img.pixel(695, 150), PanelPicture::kPanel);
}

TEST(WindowRegion, RoundRectRegions) {
    // An ellipse of 1 x 1 cuts nothing off, leaving the plain rectangle.
    EXPECT_EQ(roundRectRegion(704, 289, 1, 1), QRegion(0, 0, 704, 289));
    // A width of zero gives an empty region.
    EXPECT_TRUE(roundRectRegion(0, 10, 1, 1).isEmpty());
    // A larger ellipse cuts the corners, symmetrically.
    const QRegion r = roundRectRegion(40, 30, 20, 20);
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_FALSE(r.contains(QPoint(39, 29)));
    EXPECT_FALSE(r.contains(QPoint(39, 0)));
    // An ellipse 20 wide rounds only the outer 10 pixels at each end, so the middle of the top
    // edge stays inside.
    EXPECT_TRUE(r.contains(QPoint(20, 0)));
    EXPECT_TRUE(r.contains(QPoint(0, 15)));
    EXPECT_TRUE(r.contains(QPoint(10, 10)));
}

}  // namespace
