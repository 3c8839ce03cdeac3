#include "platform/dialogs/Dlg100Dialog.h"
#include "platform/widgets/RealServices.h"

// Modal, owned by the given window; 1 = OK with the edited values, 0 = cancelled.
int QtHelperDialogs::editDigitFormat(QWidget* owner, int16_t digits, int16_t& zeroMode,
                                     int16_t& shift, int16_t& fillZero) {
    Dlg100Dialog dialog(owner, digits, {zeroMode, shift, fillZero});
    if (dialog.exec() != QDialog::Accepted) return 0;
    const auto s = dialog.settings();
    zeroMode = s.zeroMode;
    shift = s.shift;
    fillZero = s.fillZero;
    return 1;
}
