#include "settings/PanelStateSettings.h"

#include <limits>

#include "core/Operation.h"
#include "platform/Failure.h"

namespace settings {

namespace {
// A scroll value is a 16-bit number inside its range, else it is refused.
template <class T>
T scrollValue(int32_t value, T min, T max) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        throw Failure::overflow();
    if (value < min || value > max) throw Failure::invalidPropertyValue();
    return static_cast<T>(value);
}

// A toggle's value in the file: 0, 1, or 2 for greyed.
int16_t toggleValue(int16_t value) {
    if (value < 0 || value > 2) throw Failure::invalidPropertyValue();
    return value;
}
}  // namespace

PanelSettings PanelStateSettings::panelSettings() const {
    const BoardState& board = operation_.board();
    const OperationState& state = operation_.state();
    PanelSettings info;
    info.backPanel = operation_.entry().backPanel;
    info.scrollSpeed = board.scrollSpeed();
    info.scrollPause = board.scrollStartWait();
    info.lateNight = static_cast<int16_t>(state.lateNightToggle());
    info.preview = state.previewOpen() ? 1 : 0;
    const QPoint p = place_.topLeft();
    info.left = twipsFromPixels(p.x());
    info.top = twipsFromPixels(p.y());
    return info;
}

void PanelStateSettings::restorePanelSettings(const PanelSettings& info) {
    place_.moveTo({pixelsFromTwips(info.left), pixelsFromTwips(info.top)});
    const BoardState& board = operation_.board();
    // Speed first, then the pause: a refused pause leaves the speed given.
    const int16_t speed =
        scrollValue(info.scrollSpeed, BoardState::kMinScrollSpeed, BoardState::kMaxScrollSpeed);
    if (speed != board.scrollSpeed()) operation_.setScroll(speed, board.scrollStartWait());
    const int32_t pause = scrollValue(info.scrollPause, BoardState::kMinScrollStartWait,
                                      BoardState::kMaxScrollStartWait);
    if (pause != board.scrollStartWait()) operation_.setScroll(board.scrollSpeed(), pause);
    if (info.backPanel < 0 || info.backPanel > 1) throw Failure::subscriptOutOfRange();
    operation_.entry().backPanel = info.backPanel;
    // The preview toggle has no greyed look: 2 opens it as 1 does.
    operation_.setPreviewOpen(toggleValue(info.preview) != 0);
    operation_.setLateNight(static_cast<OperationState::Toggle>(toggleValue(info.lateNight)));
    // The same panel goes to the back as when the file was written.
    operation_.sendPanelBack(info.backPanel);
}

}  // namespace settings
