#include "platform/dialogs/Dlg110Dialog.h"
#include "platform/widgets/RealServices.h"

// Modal, owned by the given window; returns when the box is closed.
void QtHelperDialogs::showInformation(QWidget* owner, int kind, const QString& text) {
    Dlg110Dialog dialog(owner, kind, text);
    dialog.exec();
}
