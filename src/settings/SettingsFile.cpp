#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/BoardState.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/FileReplacer.h"
#include "platform/Ports.h"
#include "settings/ApplyOptions.h"
#include "settings/OptionFields.h"
#include "settings/SettingsCodec.h"
#include "settings/SettingsPorts.h"

namespace settings {

int pixelsFromTwips(int32_t twips) {
    // Far beyond any screen, but never past what a window position can hold.
    constexpr double kLimit = 1 << 24;
    return static_cast<int>(
        std::clamp(std::lround(double(twips) / kTwipsPerPixel), long(-kLimit), long(kLimit)));
}

QString settingsFileName(const SettingsFileLocation& where) {
    return programFilePath(where, QStringLiteral(".in4"));
}

}  // namespace settings

using namespace settings;

namespace {
constexpr int kFieldBoardLeft = 69, kFieldBoardTop = 70;
// The panel gives its fields back in this order, each taken whole or refused;
// its position comes first and is never refused.
constexpr int kPanelOrder[] = {63, 64, 62, 66, 65};

// Fields past the end of a short file keep the values the controls start
// with; a text cut short keeps the bytes that are there.
void keepStartValuesPastTheEnd(SettingsBlock& block, const SettingsBlock& start, int wholeFields) {
    for (int field = wholeFields + 1; field <= codec::kFieldCount; ++field) {
        const opt::Key* key = opt::byField(field);
        const bool cutText = field == wholeFields + 1 && key && key->kind == opt::Kind::Text &&
                             !block.field(field).text.isEmpty();
        if (!cutText) codec::copyField(block, start, field);
    }
}

QString failureLines(const Failure& f) {
    return QStringLiteral("エラー Code:%1\r\n内容:%2").arg(f.number()).arg(f.description());
}

QByteArray readWhole(const QString& path) {
    // A folder, a device or a pipe is no settings file (and a pipe would block).
    if (!QFileInfo(path).isFile()) throw Failure::make(Failure::PathFileAccessError);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Failure::make(Failure::PathFileAccessError);
    // Longer than any file the layout describes: the rest is not ours.
    QByteArray bytes = file.read(codec::kMaxSize);
    if (file.error() != QFileDevice::NoError) throw Failure::make(Failure::DeviceIoError);
    return bytes;
}
}  // namespace

void SettingsFile::load() {
    block_.cellFormats = {};
    const QString path = settingsFileName(p_.location);
    if (path.isEmpty()) return;
    // What a save cut short by a kill left behind.
    if (!p_.readOnly) FileReplacer::removeStrayTemporaries(path);
    // A link that leads nowhere is no file, as a missing one is.
    if (!QFileInfo::exists(path)) return;
    stage_ = Stage::Reading;
    unapplied_.reset();
    try {
        const codec::Decoded decoded = codec::decode(readWhole(path));
        block_ = decoded.block;
        keepStartValuesPastTheEnd(block_, fromControls(), decoded.wholeFields);
        // The colour picker works on these in place.
        p_.options.setCustomColours(block_.customColours);
        apply();
    } catch (const Failure& f) {
        keepUnapplied();
        p_.messages.show(nullptr,
                         failureLines(f) + QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()"));
    }
}

// A refused value stops the load, but the fields after it still hold the
// file's values: the save writes those back unless the operator has changed
// them since. The refused field itself is written as its control now holds it.
void SettingsFile::keepUnapplied() {
    if (stage_ == Stage::Reading || stage_ == Stage::Board) return;
    Unapplied u{block_, fromControls(), {}};
    if (stage_ == Stage::Options) {
        const opt::KeyList order = opt::restoreOrder();
        for (size_t i = static_cast<size_t>(restored_) + 1; i < order.size(); ++i)
            u.fields.push_back(order[i]->field);
        u.fields.insert(u.fields.end(), {62, 63, 64, 65, 66, 67, 68});
    } else if (stage_ == Stage::Panel) {
        // The first field whose control does not hold the file's value is the refused one.
        size_t refused = 0;
        while (refused < std::size(kPanelOrder) &&
               (codec::sameField(u.afterLoad, block_, kPanelOrder[refused]) ||
                (kPanelOrder[refused] == 66 &&
                 (u.afterLoad.panel.preview != 0) == (block_.panel.preview != 0))))
            ++refused;
        for (size_t i = refused + 1; i < std::size(kPanelOrder); ++i)
            u.fields.push_back(kPanelOrder[i]);
    } else {
        return;  // the panel and the board have taken everything
    }
    u.fields.insert(u.fields.end(), {kFieldBoardLeft, kFieldBoardTop});
    unapplied_ = std::move(u);
}

SettingsBlock SettingsFile::fromControls() const {
    SettingsBlock b;
    for (int i = 1; i <= kCellCount; ++i) {
        const BoardState::CellFormat& f = p_.board.cell(i).format;
        b.cellFormats[static_cast<size_t>(i - 1)] = {f.shift, f.zeroMode, f.fillZero};
    }
    b.options = optionFields(p_.options);
    b.panel = p_.panel.panelSettings();
    b.boardPosition = p_.placement.boardPosition();
    b.customColours = p_.options.customColours();
    return b;
}

void SettingsFile::apply() {
    stage_ = Stage::Board;
    auto colour = [this](const opt::ColourKey& key) {
        return static_cast<uint32_t>(block_.field(key.field).number);
    };
    for (int i = 1; i <= kCellCount; ++i) {
        const CellSetting& s = block_.cellFormats[static_cast<size_t>(i - 1)];
        p_.board.setFormat(i, {s.shift, s.zeroMode, s.fillZero});
        // No loaded cell shows a number before the first board update.
        p_.board.SetCellValue(i, QStringLiteral(" "));
    }
    // The file's colours show at once, before the options are given back.
    p_.look.setDigitColours(colour(opt::digitBackColour), colour(opt::digitUnlitColour),
                            colour(opt::digitLitColour));
    p_.look.setStripColours(colour(opt::stripBackColour), colour(opt::stripDotColour));

    stage_ = Stage::Options;
    restoreOptions(p_.options, block_.options, p_.handlers, &restored_);
    stage_ = Stage::Panel;
    p_.panel.restorePanelSettings(block_.panel);
    stage_ = Stage::Done;
    p_.placement.placeBoard(block_.boardPosition);
    p_.handlers.applyOptions();
}

void SettingsFile::save() {
    if (p_.readOnly) return;
    block_ = fromControls();
    if (unapplied_) {
        for (int field : unapplied_->fields)
            if (codec::sameField(block_, unapplied_->afterLoad, field))
                codec::copyField(block_, unapplied_->file, field);
    }

    try {
        const QString path = settingsFileName(p_.location);
        if (path.isEmpty()) throw Failure::badFileName();
        // The configuration folder may not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        FileReplacer::removeStrayTemporaries(path);
        // A temporary file renamed over the old one: a failed save keeps the
        // previous settings whole.
        switch (FileReplacer::writeWhole(path, codec::encode(block_))) {
            case FileReplacer::Error::None:
                break;
            case FileReplacer::Error::DiskFull:
                throw Failure::make(Failure::DiskFull);
            case FileReplacer::Error::Io:
                throw Failure::make(Failure::DeviceIoError);
            case FileReplacer::Error::BadName:
            case FileReplacer::Error::Access:
                throw Failure::make(Failure::PathFileAccessError);
        }
    } catch (const Failure& f) {
        p_.messages.show(nullptr, failureLines(f));
    }
}
