#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "core/OptionsModel.h"
#include "settings/ApplyOptions.h"
#include "support/PickerFakes.h"
#include "support/TestServices.h"
#include "ui/OptionsDialog.h"

inline QString hex(uint32_t c) { return QString::number(c, 16).rightJustified(6, u'0'); }

// What applying the options did to the board, one line per call.
struct RecordingLook : BoardLook {
    QStringList calls;
    void setLabelsVisible(bool visible) override { calls << QString("visible %1").arg(visible); }
    void numberLabels(int16_t style, int16_t zeroPad) override {
        calls << QString("style %1 %2").arg(style).arg(zeroPad);
    }
    void setLabelColour(uint32_t c) override { calls << "label " + hex(c); }
    void setDigitColours(uint32_t back, uint32_t unlit, uint32_t lit) override {
        calls << QString("digits %1 %2 %3").arg(hex(back), hex(unlit), hex(lit));
    }
    void setStripColours(uint32_t back, uint32_t fore) override {
        calls << QString("strip %1 %2").arg(hex(back), hex(fore));
    }
    void setStripFont(int16_t mode, bool bold) override {
        calls << QString("font %1 %2").arg(mode).arg(bold);
    }
};

// The control panel's backlight buttons: which are selected, and the switches run.
struct RecordingBacklight : BacklightSwitch {
    std::array<bool, 3> selected{true, false, false};
    std::vector<int> switched;
    // May stay null, in which case a switch is kept in switched alone.
    QStringList* log = nullptr;
    bool backlightSelected(int i) const override {
        return i >= 0 && i < 3 && selected[static_cast<size_t>(i)];
    }
    void switchTo(int16_t index) override {
        switched.push_back(index);
        if (log) *log << QString("backlight %1").arg(index);
    }
};

class OptionDialogTest : public ::testing::Test {
  protected:
    FakeServices fakes;
    OptionsModel options{fakes.clock};
    ScriptedPickers pickers;
    RecordingFolderOpener folders;
    RecordingLook look;
    RecordingBacklight backlight;
    // Declared last because it is built from the members above and must be destroyed before them.
    OptionsDialog dialog{{options, pickers, folders, fakes.messages, look, backlight}};

    OptionDialogTest() { backlight.log = &look.calls; }

    template <class W = QWidget>
    W* find(const QString& name) {
        // A wrong name or widget type fails the test but still returns null, so callers must not
        // count on the pointer after a failure.
        W* w = dialog.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
};
