#pragma once

#include "platform/Pickers.h"

// Our own Qt dialogs in the place of the helper library's pickers.
class QtHelperPickers : public HelperPickers {
  public:
    int askColour(QWidget* owner, uint32_t& colour, CustomColours& custom) override;
    QString askFile(QWidget* owner, int flags, const QString& filter, const QString& initial,
                    const QString& title) override;
    QString askFolder(QWidget* owner, const QString& prompt,
                      const QString& initial = QString()) override;
};

// Opens an existing folder in the desktop's file manager (xdg-open through
// Qt); every other text is ignored.
class DesktopFolderOpener : public FolderOpener {
  public:
    void openFolder(QWidget* owner, const QString& text) override;
};
