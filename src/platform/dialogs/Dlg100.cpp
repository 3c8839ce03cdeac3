#include "../RealServices.h"

// Placeholder until the digit settings dialog lands: nothing is edited.
int QtHelperDialogs::Call_dlg100(QWidget*, int16_t, int16_t&, int16_t&, int16_t&) { return 0; }
