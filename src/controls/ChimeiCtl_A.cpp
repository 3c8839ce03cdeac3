#include "ChimeiCtl_A.h"

ChimeiCtl_A::ChimeiCtl_A(QWidget* parent) : QWidget(parent) { resize(37, 196); }

void ChimeiCtl_A::SetChimei(const QString& text) { text_ = text; }
