#include <QDir>

#include "OptionDialogFixture.h"

// Grabs of the six pages. With MILNEA_SCREENSHOT_DIR set, they are saved there
// as PNG files to be looked at.
namespace {

void saveIfAsked(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("MILNEA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(dir) + u'/' + name));
}

}  // namespace

TEST_F(OptionDialogTest, EveryPageRendersOnTheGreyDialog) {
    dialog.show();
    for (int page = 0; page < 6; ++page) {
        dialog.showPage(page);
        if (page == 1)
            options.set(opt::pictureSetting,
                        opt::PictureSetting::PerMode);  // the three picture frames shown
        if (page == 5) options.set(opt::ticketPreview, true);
        const QImage img = dialog.grab().toImage();
        saveIfAsked(img, QString("options_page%1.png").arg(page));
        ASSERT_EQ(img.size(), QSize(638, 374));
        // The dialog's own grey shows beside the pages.
        EXPECT_EQ(img.pixel(96, 5) & 0xFFFFFF, 0xC0C0C0u);
        if (page == 4) {
            dialog.showSoundFrame(0);
            saveIfAsked(dialog.grab().toImage(), "options_page4_before_announcement.png");
        }
    }
}
