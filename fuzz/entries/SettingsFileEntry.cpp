// The settings file 386.in4: decoded, and loaded into the options, the board's
// cells, clock digits and strip as at start-up.
#include <QDir>

#include "FuzzEntries.h"
#include "app/BoardSettingsLink.h"
#include "core/OptionsModel.h"
#include "platform/Ports.h"
#include "platform/widgets/RealServices.h"
#include "settings/SettingsCodec.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPorts.h"
#include "ui/BoardWindow.h"
#include "ui/BoardWindowLook.h"

namespace FuzzEntries {

namespace {
// The control panel's share is kept as given.
class Panel : public settings::ControlPanelSettings {
  public:
    settings::PanelSettings panelSettings() const override { return info; }
    void restorePanelSettings(const settings::PanelSettings& given) override { info = given; }
    settings::PanelSettings info;
};

class QuietMessages : public MessageBoxes {
  public:
    Result show(QWidget*, const QString&, const QString&, Buttons, Icon) override {
        return Result::Ok;
    }
};

bool holdsUndecodable(const settings::SettingsBlock& block) {
    for (const settings::OptionField& f : block.options)
        if (f.text.contains(QChar(0xFFFD))) return true;
    return false;
}
}  // namespace

void runSettingsFile(QByteArrayView bytes) {
    const settings::codec::Decoded d = settings::codec::decode(bytes);
    require(d.wholeFields >= 0 && d.wholeFields <= settings::codec::kFieldCount,
            "whole fields counted within the layout");
    // What was read whole is written back as it was read.
    if (d.wholeFields == settings::codec::kFieldCount && !holdsUndecodable(d.block)) {
        const settings::codec::Decoded again =
            settings::codec::decode(settings::codec::encode(d.block));
        require(again.wholeFields == settings::codec::kFieldCount, "a written file reads whole");
        require(again.block == d.block, "a written block reads back the same");
    }

    // One board for the whole run: it is costly to build, and a load changes only
    // what the file gives it.
    static RealServices real;
    static const Services services = real.ports();
    static OptionsModel options(services.clock);
    static BoardWindow board(options, services);
    static BoardSettingsLink link(board);
    static BoardWindowLook look(board);
    Panel panel;
    settings::NoRestoreHandlers handlers;
    QuietMessages messages;
    const QString folder = QFileInfo(scratchPath(QStringLiteral("386.in4"))).absolutePath();
    writeScratch(scratchPath(QStringLiteral("386.in4")), bytes);
    SettingsFile ini({options,
                      board.state(),
                      look,
                      link,
                      panel,
                      handlers,
                      messages,
                      {folder, QStringLiteral("386"), folder}});
    ini.load();
}

std::vector<QByteArray> seedsSettingsFile(const QString&) {
    // A file of empty texts, one with every text set, and one cut inside its texts.
    settings::SettingsBlock block;
    for (int i = 1; i <= settings::kCellCount; ++i) block.cellFormats[size_t(i - 1)] = {0, 1, 0};
    std::vector<QByteArray> seeds{settings::codec::encode(block)};
    for (settings::OptionField& f : block.options) f.text = QStringLiteral("デモ/運賃");
    block.panel.scrollSpeed = 5;
    block.panel.scrollPause = 1500;
    const QByteArray full = settings::codec::encode(block);
    seeds.push_back(full);
    seeds.push_back(full.left(200));
    return seeds;
}

}  // namespace FuzzEntries
