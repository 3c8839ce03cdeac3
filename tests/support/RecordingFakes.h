#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "core/BoardState.h"
#include "core/DisplayPorts.h"
#include "core/PanelPorts.h"
#include "core/RouteTable.h"
#include "core/SoundPlayer.h"
#include "core/TapeLoader.h"

// Recording fakes of the ports the windows and modules drive. Each records
// its own calls; all of them can also write into one shared log, so that
// tests check the order of calls across them.
struct CallLog {
    QStringList calls;
};

// What each cell shows: "" never written, "lit", "blank", a number, or a
// text in quotes.
struct RecordingCells : BoardCells {
    CallLog* log = nullptr;
    std::array<QString, kCellCount + 1> shown{};
    int writes = 0;

    void lightAll(int cell, bool lit) override {
        shown.at(static_cast<size_t>(cell)) = lit ? "lit" : "blank";
        if (log && (cell == 1 || cell == kCellCount))
            log->calls << QString("reset %1 %2").arg(cell).arg(lit);
    }
    void SetCellValue(int cell, const ScalarValue& v) override {
        ++writes;
        shown.at(static_cast<size_t>(cell)) = v.isText() ? "'" + v.text() + "'" : v.toText();
        if (log && (cell == 1 || cell == kCellCount))
            log->calls << QString("value %1 %2").arg(cell).arg(shown[static_cast<size_t>(cell)]);
    }
    QString at(int cell) const { return shown.at(static_cast<size_t>(cell)); }
};

struct RecordingStrip : StopNameDisplay {
    CallLog* log = nullptr;
    QStringList names;
    void showName(const QString& text) override {
        names << text;
        if (log) log->calls << "chimei " + text;
    }
};

struct RecordingSound : SoundPlayer {
    CallLog* log = nullptr;
    QStringList played;  // "file channel wait"
    int closeAll = 0;
    void play(SoundChannel ch, const QString& f, Wait wait, int pause) override {
        played << QString("%1 %2 %3 %4").arg(f, channelName(ch)).arg(wait == Wait::Yes).arg(pause);
        if (log) log->calls << "sound " + played.last();
    }
    // With holdEnds, a sound played to be waited for ends only at endSounds().
    bool holdEnds = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> ends;
    void playThen(SoundChannel ch, const QString& f, QObject* context,
                  std::function<void()> ended) override {
        if (!holdEnds) return SoundPlayer::playThen(ch, f, context, std::move(ended));
        play(ch, f, Wait::Yes, 0);
        ends.emplace_back(context, std::move(ended));
    }
    void endSounds() {
        for (auto& [context, ended] : std::exchange(ends, {}))
            if (context) ended();
    }
    void closeAllChannels() override {
        ++closeAll;
        if (log) log->calls << "close sounds";
    }
};

struct RecordingTape : TapeLoader {
    CallLog* log = nullptr;
    QStringList loaded;  // "folder stem"
    void loadRoute(const QString& folder, const QString& stem) override {
        loaded << QString("%1 %2").arg(folder, stem);
        if (log) log->calls << "tape " + loaded.last();
    }
};

struct RecordingPreview : TicketPreview {
    CallLog* log = nullptr;
    QStringList calls;
    void clearPreview() override {
        calls << "clear";
        if (log) log->calls << "preview clear";
    }
    void drawTicket(const QString&, const SeirikenValues& v) override {
        calls << QString("draw %1 %2").arg(v.row).arg(v.date);
        if (log) log->calls << "preview " + calls.last();
    }
};

struct RecordingBoardWindow : BoardWindowControl {
    CallLog* log = nullptr;
    QString caption;
    bool enabled = true;
    QStringList calls;
    void record(const QString& c) {
        calls << c;
        if (log) log->calls << "board " + c;
    }
    void setCaption(const QString& c) override {
        caption = c;
        record("caption " + c);
    }
    void setBoardEnabled(bool e) override {
        enabled = e;
        record(e ? "enable" : "disable");
    }
};

struct RecordingScroll {
    std::vector<std::pair<int, int>> set;
};

// Records what a board state is told as the fakes above record direct calls:
// its cells into cells, its strip into strip, an emptied clock into board
// ("clear clock") and its scroll settings into scroll.
inline void recordBoardState(BoardState& state, RecordingCells& cells, RecordingStrip& strip,
                             RecordingBoardWindow& board, RecordingScroll& scroll) {
    QObject::connect(&state, &BoardState::cellChanged, [&state, &cells](int cell) {
        const BoardState::Cell& c = state.cell(cell);
        if (c.lamps == BoardState::Lamps::Value)
            cells.SetCellValue(cell, c.value);
        else
            cells.lightAll(cell, c.lamps == BoardState::Lamps::AllLit);
    });
    QObject::connect(&state, &BoardState::stripTextShown,
                     [&strip](const QString& text) { strip.showName(text); });
    QObject::connect(&state, &BoardState::clockCleared, [&board] { board.record("clear clock"); });
    QObject::connect(&state, &BoardState::scrollChanged, [&scroll](int16_t speed, int32_t wait) {
        scroll.set.emplace_back(speed, wait);
    });
}
