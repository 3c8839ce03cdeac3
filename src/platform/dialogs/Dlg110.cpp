#include "../RealServices.h"

// Placeholder until the version box lands.
void QtHelperDialogs::Call_dlg110(QWidget*, int, const QString&) {}
