// The control panel's share of the settings file.
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <limits>

#include "core/RouteEntry.h"
#include "platform/Failure.h"
#include "platform/widgets/ReachablePlace.h"
#include "ui/ControlPanel.h"

namespace {
// A check box's value as the settings file holds it: 0, 1, or 2 for greyed
// (Qt's own numbering has checked and greyed the other way round).
int16_t checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Unchecked:
            return 0;
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            break;
    }
    return 2;
}

void setCheckValue(QCheckBox* box, int16_t value) {
    static constexpr Qt::CheckState kStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    if (value < 0 || value > 2) throw Failure::invalidPropertyValue();
    // Only a greyed box takes three states; the operator's clicks then leave it.
    if (value < 2) box->setTristate(false);
    box->setCheckState(kStates[value]);
}

// A slider takes a 16-bit value inside its range, else the value is refused.
void setSliderValue(QSlider* slider, int32_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw Failure::overflow();
    if (value < slider->minimum() || value > slider->maximum())
        throw Failure::invalidPropertyValue();
    slider->setValue(value);
}
}  // namespace

settings::CtrlDataInfo ControlPanel::GetCtrlDataInfo() const {
    settings::CtrlDataInfo info;
    info.PanelIndex = entry().PanelIndex;
    info.HScroll1 = {scrollSliders_[0]->value(), scrollSliders_[1]->value()};
    info.lateNight = checkValue(lateNight_);
    info.preview = previewToggle_->isChecked() ? 1 : 0;
    const QPoint p = frameGeometry().topLeft();
    info.left = settings::twipsFromPixels(p.x());
    info.top = settings::twipsFromPixels(p.y());
    return info;
}

void ControlPanel::SetCtrlDataInfo(const settings::CtrlDataInfo& info) {
    restoredFrameAt_ =
        reachablePlace({settings::pixelsFromTwips(info.left), settings::pixelsFromTwips(info.top)},
                       frameGeometry().size());
    move(*restoredFrameAt_);
    // Some window managers frame a window without an event on it: look again.
    for (int ms : {100, 300, 1000, 2500})
        QTimer::singleShot(ms, this, [this] { placeRestoredFrame(); });
    // Each change runs the sliders' change handler, which passes the value on to the strip.
    setSliderValue(scrollSliders_[0], info.HScroll1[0]);
    setSliderValue(scrollSliders_[1], info.HScroll1[1]);
    if (info.PanelIndex < 0 || info.PanelIndex > 1) throw Failure::subscriptOutOfRange();
    entry().PanelIndex = info.PanelIndex;
    // The preview toggle has no greyed look: 2 shows as on. Its click handler
    // opens or hides the preview.
    if (info.preview < 0 || info.preview > 2) throw Failure::invalidPropertyValue();
    previewToggle_->setChecked(info.preview != 0);
    setCheckValue(lateNight_, info.lateNight);
    // The same panel goes to the back as when the file was written.
    onPanelDoubleClicked(info.PanelIndex);
}

void ControlPanel::placeRestoredFrame() {
    // Once the frame is there, put the frame where the settings said.
    if (!restoredFrameAt_ || frameGeometry().size() == size()) return;
    const QPoint at = *restoredFrameAt_;
    restoredFrameAt_.reset();
    if (frameGeometry().topLeft() != at) move(at);
}

bool ControlPanel::event(QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) placeRestoredFrame();
    return QWidget::event(event);
}
