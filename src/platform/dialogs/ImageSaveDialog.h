#pragma once

#include <QString>

class QWidget;

// Asks where to save a picture as PNG; empty when cancelled.
QString askPngSavePath(QWidget* owner);
