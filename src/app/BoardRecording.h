#pragma once

#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "record/Recorder.h"

class BoardWindow;
class MessageBoxes;
class PlayReport;
class QAction;
class QWidget;

// The board's pictures for a video: its own pixels at its zoom, and, when
// asked, the control panel beside it (without the panel's 録画中 mark).
class RecordingPicture {
  public:
    RecordingPicture(BoardWindow& board, std::function<QWidget*()> panel)
        : board_(board), panel_(std::move(panel)) {}
    bool withPanel = false;
    QImage take() const;
    // Widgets hidden while a picture is taken.
    void hideWhileTaking(QWidget* widget) { hidden_ = widget; }

  private:
    BoardWindow& board_;
    std::function<QWidget*()> panel_;
    QPointer<QWidget> hidden_;
};

// 録画 in the board's menu (and Ctrl+R on the board and the panel): records
// the board and everything the program plays, in real time, to a file the
// operator chooses, until 録画 is chosen again or the program ends. A red
// 録画中 on the panel says so; it never shows in the video.
class BoardRecording : public QObject {
    Q_OBJECT
  public:
    struct Ports {
        BoardWindow& board;
        std::function<QWidget*()> panel;  // null before the panel exists
        PlayReport& report;
        MessageBoxes& messages;
        // The file to record to; empty when the operator cancelled.
        std::function<QString(QWidget* owner)> askPath;
        QString settingsPath;  // keeps whether the panel is recorded too
    };
    explicit BoardRecording(Ports ports);
    ~BoardRecording() override;

    QAction* recordAction() const { return record_; }
    QAction* panelAction() const { return withPanel_; }
    // Why a recording cannot start is shown in a message box, or, for a ride
    // nobody watches, written to the standard error.
    enum class Refusal { MessageBox, StandardError };
    bool start(const QString& path, Refusal refusal = Refusal::MessageBox);
    // Completes the file; nothing when not recording.
    void stop();
    bool isRecording() const { return recorder_ && recorder_->isRecording(); }
    QLabel* mark() const { return mark_; }
    // Makes the action reachable by its key from another window.
    void addKeyTo(QWidget* window);

  private:
    void toggle();
    void showMark(bool shown);

    Ports p_;
    RecordingPicture picture_;
    SteadyRecordingClock clock_;
    std::unique_ptr<Recorder> recorder_;
    QTimer tick_;
    QAction* record_ = nullptr;
    QAction* withPanel_ = nullptr;
    QPointer<QLabel> mark_;
};
