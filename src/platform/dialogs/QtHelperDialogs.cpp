#include "platform/dialogs/DigitSettingsDialog.h"
#include "platform/dialogs/InformationBox.h"
#include "platform/widgets/RealServices.h"

// Modal, owned by the given window; 1 = OK with the edited values, 0 = cancelled.
int QtHelperDialogs::editDigitFormat(QWidget* owner, int16_t digits, int16_t& zeroMode,
                                     int16_t& shift, int16_t& fillZero) {
    DigitSettingsDialog dialog(owner, digits, {zeroMode, shift, fillZero});
    if (dialog.exec() != QDialog::Accepted) return 0;
    const auto s = dialog.settings();
    zeroMode = s.zeroMode;
    shift = s.shift;
    fillZero = s.fillZero;
    return 1;
}

// Modal, owned by the given window; returns when the box is closed.
void QtHelperDialogs::showInformation(QWidget* owner, int kind, const QString& text) {
    InformationBox dialog(owner, kind, text);
    dialog.exec();
}
