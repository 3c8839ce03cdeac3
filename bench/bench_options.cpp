// Applying the options to the real board (OK in the options dialog, and the
// last step of loading the settings), the backlight switch with a user panel
// picture, and building the options dialog.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include "core/OptionsModel.h"
#include "platform/Pickers.h"
#include "platform/widgets/RealServices.h"
#include "settings/ApplyOptions.h"
#include "ui/Backlight.h"
#include "ui/BoardWindow.h"
#include "ui/BoardWindowLook.h"
#include "ui/OptionsDialog.h"

namespace {

// Times applying the options to a loaded board, switching its backlight with a picture from a
// file, and building the options dialog. Each benchmark makes its own Board, which ties options,
// look and backlight switch to one BoardWindow and loads it before the loop starts. The pickers
// and the folder opener are stubs that return at once, so nothing waits for a user.
struct NoPickers : HelperPickers {
    int askColour(QWidget*, uint32_t&, CustomColours&) override { return 0; }
    QString askFile(QWidget*, int, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString askFolder(QWidget*, const QString&, const QString&) override { return {}; }
};
struct NoFolders : FolderOpener {
    void openFolder(QWidget*, const QString&) override {}
};

struct BoardBacklight : BacklightSwitch {
    BoardWindow& board;
    OptionsModel& options;
    MessageBoxes& messages;
    // switchTo() leaves this alone, so mode 1 stays the selected one whatever index is applied.
    int16_t mode = 1;
    BoardBacklight(BoardWindow& b, OptionsModel& o, MessageBoxes& m)
        : board(b), options(o), messages(m) {}
    bool backlightSelected(int i) const override { return i == mode; }
    void switchTo(int16_t index) override {
        Backlight::switchBoard(board, options, messages, index);
    }
};

// Members are built in the order declared and each uses ones above it: the services come from
// real, the board takes the options, the look and the backlight take the board. Keep that order
// when adding one.
struct Board {
    RealServices real;
    Services services = real.ports();
    OptionsModel options{services.clock};
    BoardWindow board{options, services};
    BoardWindowLook look{board};
    BoardBacklight backlight{board, options, services.messages};
    Board() { board.onLoad(); }
};

void BM_SetPropBuiltInPanel(benchmark::State& state) {
    Board b;
    uint32_t colour = 0x000001;
    for (auto _ : state) {
        // A new colour on each pass, 1, 2, 3 and so on, so the options never repeat the colour
        // just applied.
        b.options.set(opt::digitLitColour, colour++);
        ApplyOptions::applyOptions(b.options, b.look, b.backlight);
    }
}
BENCHMARK(BM_SetPropBuiltInPanel)->Unit(benchmark::kMillisecond);

// A user panel of the board's own size, read from a PNG file at every switch.
void BM_BacklightUserPanel(benchmark::State& state) {
    Board b;
    QTemporaryDir dir;
    QImage panel(704, 289, QImage::Format_RGB32);
    panel.fill(Qt::darkBlue);
    panel.save(dir.filePath("on1.png"));
    // Set once before the loop, so that only the switch is timed.
    b.options.set(opt::pictureSetting, opt::PictureSetting::PerMode);
    b.options.set(opt::on1PictureSource, opt::PictureSource::UserFile);
    b.options.set(opt::pictureOn1, dir.filePath("on1.png"));
    for (auto _ : state) Backlight::switchBoard(b.board, b.options, b.services.messages, 1);
}
BENCHMARK(BM_BacklightUserPanel)->Unit(benchmark::kMillisecond);

void BM_BuildOptionsDialog(benchmark::State& state) {
    Board b;
    NoPickers pickers;
    NoFolders folders;
    for (auto _ : state) {
        // Built and destroyed on each pass but not shown, so no painting of a visible dialog is
        // counted.
        OptionsDialog dialog(
            {b.options, pickers, folders, b.services.messages, b.look, b.backlight});
        benchmark::DoNotOptimize(&dialog);
    }
}
BENCHMARK(BM_BuildOptionsDialog)->Unit(benchmark::kMillisecond);

}  // namespace
