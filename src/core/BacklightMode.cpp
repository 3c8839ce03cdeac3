/*
 * Remembers the last valid mode and reports every switch, valid or not.
 */
#include "core/BacklightMode.h"

void BacklightMode::switchTo(int16_t index) {
    if (index >= 0 && index <= 2 && index != mode_) {
        mode_ = index;
        emit modeChanged(mode_);
    }
    emit switched(index);
}
