/*
 * Answers the program's requests for a colour, a file or a folder with Qt's dialogs, and opens
 * folders on the desktop. A cancelled file or folder dialog gives an empty string; a cancelled
 * colour dialog returns 0 and leaves the colour alone, though the custom colours are still copied
 * back.
 */
#include "platform/dialogs/QtPickers.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <algorithm>

#include "platform/FileHelpers.h"
#include "platform/FolderOpen.h"
#include "platform/widgets/BgrColour.h"

namespace {
uint32_t toBgr(const QColor& c) {
    // Red goes into the low byte, blue into the third: red 255, green 128, blue 0 gives 0x0080FF.
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}
}  // namespace

int QtHelperPickers::askColour(QWidget* owner, uint32_t& colour, CustomColours& custom) {
    // Qt's dialog holds 16 custom colours; the 17th stays as it is.
    const int shared = std::min<int>(QColorDialog::customCount(), kCustomColourCount);
    // Qt keeps the custom colours for the whole process, not per dialog, so they are loaded before
    // each opening.
    for (int i = 0; i < shared; ++i)
        QColorDialog::setCustomColor(i, fromBgr(custom[static_cast<size_t>(i)]));
    QColorDialog dialog(fromBgr(colour), owner);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // The picker changes the custom colours in place, also when cancelled.
    for (int i = 0; i < shared; ++i)
        custom[static_cast<size_t>(i)] = toBgr(QColorDialog::customColor(i));
    if (!chosen) return 0;
    colour = toBgr(dialog.selectedColor());
    return 1;
}

QString QtHelperPickers::askFile(QWidget* owner, int, const QString& filter, const QString& initial,
                                 const QString& title) {
    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = PickerFilters::nameFilters(filter);
    // With no filters the dialog keeps its own default, which shows all files.
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!initial.isEmpty()) dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString QtHelperPickers::askFolder(QWidget* owner, const QString& prompt, const QString& initial) {
    return QFileDialog::getExistingDirectory(owner, prompt, FileHelpers::resolve(initial));
}

void DesktopFolderOpener::openFolder(QWidget*, const QString& text) {
    // An invalid address means the text named no folder to open, and the request ends here.
    const QUrl url = FolderOpen::existingFolderUrl(text);
    // The result is not checked: a desktop without a file manager shows nothing.
    if (url.isValid()) QDesktopServices::openUrl(url);
}
