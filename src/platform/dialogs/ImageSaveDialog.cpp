/*
 * Asks for the file to save a PNG picture to, proposing a name in the pictures folder.
 */
#include "platform/dialogs/ImageSaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

QString askPngSavePath(QWidget* owner) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures folder may be unknown or not yet created; the home folder replaces it.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QFileDialog::getSaveFileName(owner, QStringLiteral("画像として保存"),
                                        QDir(folder).filePath(QStringLiteral("整理券.png")),
                                        QStringLiteral("PNG 画像 (*.png)"));
}
