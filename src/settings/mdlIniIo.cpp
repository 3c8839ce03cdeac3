#include "settings/mdlIniIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/ChimeiCtl_A.h"
#include "controls/K_Degit.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/FileReplacer.h"
#include "platform/Ports.h"
#include "settings/IniPorts.h"
#include "settings/OptionInfo.h"
#include "settings/OptionKeys.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsCodec.h"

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
constexpr int kFieldSpeed = 63, kFieldPause = 64;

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

void mdlIniIo::LoadIni() {
    block_.DegitSet = {};
    const QString path = settingsFileName(p_.location);
    if (path.isEmpty()) return;
    // A link that leads nowhere is no file, as a missing one is.
    if (!QFileInfo::exists(path)) return;
    try {
        const codec::Decoded decoded = codec::decode(readWhole(path));
        block_ = decoded.block;
        // The colour picker works on these in place.
        p_.options.setCustColors(block_.CustColors);
        apply(decoded.wholeFields);
    } catch (const Failure& f) {
        p_.messages.show(nullptr,
                         failureLines(f) + QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()"));
    }
}

void mdlIniIo::apply(int wholeFields) {
    auto colour = [this](const opt::ColourKey& key) {
        return static_cast<uint32_t>(block_.field(key.field).number);
    };
    for (int i = 1; i <= kCellCount; ++i) {
        K_Degit& cell = p_.board.cell(i);
        const DegitSetting& s = block_.DegitSet[static_cast<size_t>(i - 1)];
        cell.setZeroMode(s.ZeroMode);
        cell.setShift(s.Shift);
        cell.setFillZero(s.FillZero);
        cell.setBackColor(colour(opt::Command8_0));
        cell.setBaseForeColor(colour(opt::Command8_1));
        cell.setDegitForeColor(colour(opt::Command8_2));
        // No loaded cell shows a number before the first board update.
        cell.setValue(QStringLiteral(" "));
    }
    for (int i = 0; i < 2; ++i) {
        K_Degit& clock = p_.board.clockDigit(i);
        clock.setBackColor(colour(opt::Command8_0));
        clock.setBaseForeColor(colour(opt::Command8_1));
        clock.setDegitForeColor(colour(opt::Command8_2));
    }
    p_.board.strip().setBackColor(colour(opt::Command9_0));
    p_.board.strip().setForeColor(colour(opt::Command9_1));

    SetOptionInfo(p_.options, block_.options, p_.handlers);

    // A slider's zero from beyond the end of a short file would be refused;
    // a short file raises nothing, so the slider keeps its value.
    CtrlDataInfo ctrl = block_.ctrl;
    if (wholeFields < kFieldPause) {
        const CtrlDataInfo now = p_.panel.GetCtrlDataInfo();
        if (wholeFields < kFieldSpeed) ctrl.HScroll1[0] = now.HScroll1[0];
        ctrl.HScroll1[1] = now.HScroll1[1];
    }
    p_.panel.SetCtrlDataInfo(ctrl);
    p_.board.SetFormInfo(block_.form);
    p_.handlers.SetProp();
}

void mdlIniIo::SaveIni() {
    block_.DegitSet = {};
    for (int i = 1; i <= kCellCount; ++i) {
        const K_Degit& cell = p_.board.cell(i);
        block_.DegitSet[static_cast<size_t>(i - 1)] = {cell.Shift(), cell.ZeroMode(),
                                                       cell.FillZero()};
    }
    block_.options = GetOptionInfo(p_.options);
    block_.ctrl = p_.panel.GetCtrlDataInfo();
    block_.form = p_.board.GetFormInfo();
    block_.CustColors = p_.options.CustColors();

    try {
        const QString path = settingsFileName(p_.location);
        if (path.isEmpty()) throw Failure::badFileName();
        // The configuration folder may not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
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
