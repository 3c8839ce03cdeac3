/*
 * Holds the rules for the board's zoom and full screen, and reads and writes both in an INI file.
 * Loading starts from the defaults and replaces only what the file gives validly.
 */
#include "ui/BoardView.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "platform/FileReplacer.h"
#include "platform/IniText.h"

bool BoardView::isZoomStep(int percent) {
    return std::find(kZoomSteps.begin(), kZoomSteps.end(), percent) != kZoomSteps.end();
}

bool BoardView::fits(int percent, QSize designed, QSize screen) {
    // Zooms up to 100 are accepted whatever the screen. Above that, 150 percent of 704 x 289 is
    // 1056 x 434, which a screen 1024 wide refuses.
    if (percent <= 100) return true;
    const QSize scaled(static_cast<int>(std::lround(designed.width() * percent / 100.0)),
                       static_cast<int>(std::lround(designed.height() * percent / 100.0)));
    return scaled.width() <= screen.width() && scaled.height() <= screen.height();
}

double BoardView::fullScreenScale(QSize screen, QSize designed) {
    if (designed.isEmpty() || screen.isEmpty()) return 1.0;
    const double fit = std::min(static_cast<double>(screen.width()) / designed.width(),
                                static_cast<double>(screen.height()) / designed.height());
    // Rounds down to half steps, never below 1: 704 x 289 on 1920 x 1080 fits 2.72 times and gets
    // 2.5.
    return std::max(1.0, std::floor(fit * 2) / 2);
}

BoardView BoardView::load(const QString& path) {
    BoardView v;
    if (path.isEmpty()) return v;
    const QSettings s(path, QSettings::IniFormat);
    bool ok = false;
    const int zoom = s.value(QStringLiteral("board/zoom")).toInt(&ok);
    // A missing, unreadable or unlisted zoom keeps the default.
    if (ok && isZoomStep(zoom)) v.zoomPercent = zoom;
    const QVariant full = s.value(QStringLiteral("board/fullScreen"));
    if (full.isValid()) v.fullScreen = full.toBool();
    return v;
}

bool BoardView::save(const QString& path) const {
    if (path.isEmpty()) return false;
    // The configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The whole file is replaced, so it ends up with this one section alone.
    const QByteArray text = IniText::section(
        QStringLiteral("board"),
        {{"zoom", QString::number(zoomPercent)}, {"fullScreen", IniText::boolean(fullScreen)}});
    return FileReplacer::writeWhole(path, text) == FileReplacer::Error::None;
}
