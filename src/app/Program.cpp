/*
 * Builds the long-lived parts of the program, joins them with callbacks and Qt signals, and runs
 * the start-up. The constructor makes what can exist without the control panel; start() then takes
 * the settings lock and calls the board's onLoad(), whose hooks build the panel with its ride and
 * read the settings file. Members such as panel_, rideLink_ and settingsFile_ are therefore null
 * until start() has run, and the methods that may be called earlier test for that. A route or ride
 * asked for on the command line waits for the event loop and goes through the same keypad and ride
 * calls as the operator's. The destructor takes the parts down in an order of its own, because
 * many of them hold references to others.
 */
#include "app/Program.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "app/BoardLink.h"
#include "app/BoardRecording.h"
#include "app/BoardSettingsLink.h"
#include "app/BoardStyleLink.h"
#include "app/DisplaysLink.h"
#include "app/FirstSounds.h"
#include "app/OnceShown.h"
#include "app/OptionsDialogHost.h"
#include "app/RideLink.h"
#include "app/RouteImportLink.h"
#include "core/FareFile.h"
#include "core/Operation.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "core/PanelPorts.h"
#include "core/RouteEntry.h"
#include "core/RouteTable.h"
#include "platform/Failure.h"
#include "platform/FileHelpers.h"
#include "platform/ProgramFiles.h"
#include "platform/dialogs/DateDialog.h"
#include "platform/dialogs/DigitSettingsDialog.h"
#include "platform/dialogs/ImageSaveDialog.h"
#include "platform/dialogs/QtPickers.h"
#include "platform/seiriken/TicketPluginLibrary.h"
#include "platform/widgets/RealServices.h"
#include "settings/PanelStateSettings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLock.h"
#include "sound/Announcements.h"
#include "sound/PlayReport.h"
#include "sound/SoundChannels.h"
#include "sound/speech/AnnouncementEngine.h"
#include "sound/speech/VoiceCatalog.h"
#include "ui/Backlight.h"
#include "ui/BoardAccessible.h"
#include "ui/BoardWindow.h"
#include "ui/BoardWindowLook.h"
#include "ui/ControlPanel.h"
#include "ui/OptionsDialog.h"
#include "ui/PanelBar.h"
#include "ui/RideControls.h"
#include "ui/RideMenu.h"
#include "ui/TicketPreviewArea.h"
#include "ui/displays/DisplayFeed.h"

#ifndef MILNEA_VERSION_MAJOR
#error "the project version comes from CMake"
#endif

namespace {
// Given services win and leave real null. Otherwise the real ones are made into real, so that the
// Program owns the objects behind the ports for as long as it uses them.
Services chosen(std::optional<Services>& given, std::unique_ptr<RealServices>& real) {
    if (given) return *given;
    real = std::make_unique<RealServices>();
    return real->ports();
}
// real is set only when the player is made here, so a non-null realSound_ later means that the
// sound channels can be warmed. The report is attached to that player alone; a player passed in
// through Parts has to tell its own listener what it plays.
std::unique_ptr<SoundPlayer> chosen(std::unique_ptr<SoundPlayer> given, const Services& services,
                                    SoundChannels*& real, PlayReport& report) {
    if (given) return given;
    auto channels = std::make_unique<SoundChannels>(services.app, services.waiter);
    channels->setReport(&report);
    real = channels.get();
    return channels;
}

// Gives an empty string when the operator cancels, as getSaveFileName() does.
QString askVideoPath(QWidget* owner) {
    return QFileDialog::getSaveFileName(owner, QStringLiteral("録画"),
                                        QDir::homePath() + QStringLiteral("/386.webm"),
                                        QStringLiteral("WebM (*.webm);;MP4 (*.mp4)"));
}
}  // namespace

Program::Program() : Program(Parts{}) {}

// Members are initialised in the order the class declares them, whatever the order written here.
// That order carries the dependencies: real_ before services_, report_ before sound_, sound_
// before tape_, and all of these before operation_, which is handed references to them. Moving a
// declaration in the header can therefore pass on a reference to a member that is not yet built.
Program::Program(Parts parts)
    : services_(chosen(parts.services, real_)),
      options_(std::make_unique<OptionsModel>(services_.clock)),
      data_(std::make_unique<RouteTable>()),
      report_(std::make_unique<PlayReport>()),
      sound_(chosen(std::move(parts.sound), services_, realSound_, *report_)),
      tape_(std::make_unique<Announcements>(TapePorts{
          *sound_, parts.createSpeech ? std::move(parts.createSpeech) : [this, silent = parts.silent, wrap = std::move(parts.wrapSpeech)] {
              // Runs when the announcements ask for an engine, not here. Start::WhenAsked leaves
              // the starting to the call in start(), made once the windows are up.
              auto engine = AnnouncementEngine::create(
                  {.settingsPath = voiceSettingsPath(),
                   .voiceFolders = VoiceCatalog::folders(services_.app.executableFolder()),
                   .output = silent ? AnnouncementEngine::Output::Null
                                    : AnnouncementEngine::Output::Device,
                   .report = report_.get(),
                   .start = AnnouncementEngine::Start::WhenAsked});
              // Keeps a plain pointer before the ownership moves on, so that speechEngine() and
              // the warm-up reach the engine itself even when a wrapper holds it.
              engine_ = engine.get();
              if (engine)
                  connect(engine.get(), &AnnouncementEngine::voiceNotSaved, this,
                          &Program::reportNotSaved);
              // A wrapper is called with a real engine only; when none could be made, the
              // announcements receive null.
              if (engine && wrap) return wrap(std::move(engine));
              return std::unique_ptr<SpeechEngine>(std::move(engine));
          }})),
      operation_(std::make_unique<Operation>(
          OperationPorts{*data_, *options_, *sound_, *tape_, services_})),
      seiriken_(std::make_unique<TicketPluginLibrary>()),
      board_(std::make_unique<BoardWindow>(*options_, operation_->board(), services_)),
      link_(std::make_unique<BoardLink>(*board_)),
      pickers_(std::make_unique<QtHelperPickers>()),
      folders_(std::make_unique<DesktopFolderOpener>()),
      look_(std::make_unique<BoardWindowLook>(*board_)),
      dates_(std::make_unique<CalendarDateDialog>()),
      endProgram_(parts.endProgram ? std::move(parts.endProgram)
                                   : [] { QCoreApplication::exit(0); }) {
    // Kept for buildRide(), which runs later from the load hook.
    rideClock_ = parts.rideClock;
    BoardAccessible::install();
    boardSettings_ = std::make_unique<BoardSettingsLink>(*board_);
    // An imported route is set through the keypad like a typed one, with section 1.
    routeImport_ = std::make_unique<RouteImportLink>(
        *board_, *options_, services_.messages,
        [this](int routeNo) { keyRoute(QString::number(routeNo), QStringLiteral("1")); });
    // Built at its first opening, and kept until the end.
    optionDialog_ = std::make_unique<OptionsDialogHost>(
        OptionDialogPorts{*options_, *pickers_, *folders_, services_.messages, *look_,
                          operation_->board().backlight()},
        [this](OptionsDialog& dialog) { routeImport_->watch(dialog); });
    // The panel is asked for through a function at each use, since it is still null here and comes
    // with showControlPanel().
    recording_ = std::make_unique<BoardRecording>(
        BoardRecording::Ports{*board_, [this] { return static_cast<QWidget*>(panel_.get()); },
                              *report_, services_.messages, &askVideoPath, recordSettingsPath()});
    // A recording is completed before the program ends.
    endProgram_ = [this, end = std::move(endProgram_)] {
        // The earlier function was moved into the capture, so this does not call itself. The
        // wrapping has to be done before showControlPanel(), which copies endProgram_ into the
        // panel's ports.
        recording_->stop();
        end();
    };
    displays_ = std::make_unique<DisplaysLink>(
        DisplaysLink::Ports{*data_, *options_, operation_->board(), *board_,
                            programFilePath(fileLocation(), QStringLiteral(".displays.ini")),
                            [this](const QString& path) { reportNotSaved(path); }});
    // loadSettings() dereferences panel_, so the first hook must have run before the second.
    board_->setLoadHooks({[this] { showControlPanel(); }, [this] { loadSettings(); }});
    // Closing the board asks the panel's quit question, so that the program
    // never goes on without its board.
    board_->installEventFilter(this);
    // The board shows every backlight switch, from the panel, the options or the settings.
    connect(&operation_->board().backlight(), &BacklightMode::switched, this,
            [this](int16_t index) {
                Backlight::switchBoard(*board_, *options_, services_.messages, index);
            });
    // The board's look, kept beside the settings file; the link lives with the board.
    styleLink_ = new BoardStyleLink({*board_, *options_, *look_, operation_->board().backlight(),
                                     programFilePath(fileLocation(), QStringLiteral(".look.ini")),
                                     [this](const QString& path) { reportNotSaved(path); }});
    styleLink_->start();
}

Program::~Program() {
    // The recording works with the board, the panel and the report, so it ends while all three
    // exist.
    recording_.reset();
    // The dialog and the panel refer to the board; they go first.
    optionDialog_.reset();
    settingsFile_.reset();
    // Through its ports the ride steps the board and shows messages over the panel, so it ends
    // before them.
    rideLink_.reset();
    // The preview area goes with the panel.
    panel_.reset();
    // The panel wrote through the feed.
    displays_.reset();
}

ProgramVersion Program::version() {
    return {MILNEA_VERSION_MAJOR, MILNEA_VERSION_MINOR, MILNEA_VERSION_PATCH};
}

QString Program::voiceSettingsPath() const {
    return programFilePath(fileLocation(), QStringLiteral(".voice.ini"));
}

// The settings file and the program's smaller files all start from this one location and differ by
// suffix, such as .view.ini or .ride.ini. A change here moves them together.
ProgramFileLocation Program::fileLocation() const {
    const AppInfo& app = services_.app;
    return {app.executableFolder(), app.executableName(),
            defaultConfigFolder(app.executableName())};
}

QString Program::viewSettingsPath() const {
    return programFilePath(fileLocation(), QStringLiteral(".view.ini"));
}

QString Program::recordSettingsPath() const {
    return programFilePath(fileLocation(), QStringLiteral(".record.ini"));
}

// The board serves as owner while there is no panel yet, as a file can fail to be written before
// the panel is built. The cast gives both branches one pointer type.
void Program::reportNotSaved(const QString& path) {
    QWidget* owner = panel_ ? static_cast<QWidget*>(panel_.get()) : board_.get();
    services_.messages.show(
        owner, QStringLiteral("%1 を保存できませんでした。").arg(QDir::toNativeSeparators(path)),
        {}, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Error);
}

QString Program::rideSettingsPath() const {
    return programFilePath(fileLocation(), QStringLiteral(".ride.ini"));
}

// Static, so that it can be used without building a Program and its windows.
QString Program::versionLine() {
    const ProgramVersion v = version();
    return QStringLiteral("386 (ミルネア) %1.%2.%3").arg(v.major).arg(v.minor).arg(v.patch);
}

OptionsDialog& Program::optionDialog() { return optionDialog_->dialog(); }

bool Program::start(const StartOptions& options) {
    const QString settingsFile = settings::settingsFileName(fileLocation());
    // Taken before any settings are read or a window is shown, and held in a member until the
    // program ends.
    settingsLock_ = std::make_unique<SettingsLock>(settingsFile);
    if (settingsLock_->state() == SettingsLock::State::InUse) {
        if (services_.messages.show(nullptr, SettingsLock::inUseQuestion(settingsFile), QString(),
                                    MessageBoxes::Buttons::YesNo,
                                    MessageBoxes::Icon::Question) != MessageBoxes::Result::Yes)
            return false;
        // Has to be set before onLoad(), whose hook runs loadSettings() and passes the flag to the
        // settings file.
        readOnly_ = true;
    }
    // After this call panel_, rideLink_ and settingsFile_ exist; the rest of the start-up relies
    // on them.
    board_->onLoad();
    BoardView view = BoardView::load(viewSettingsPath());
    // A zoom from the command line replaces the whole kept view, full screen included. With a kept
    // full-screen view, a zoom of 150 alone opens a window at 150; together with the full-screen
    // option it opens full screen and keeps 150 as its zoom.
    if (options.zoomPercent) view = {*options.zoomPercent, false};
    if (options.fullScreen) view.fullScreen = true;
    // Set before viewChanged is connected to the save below; the other way round, a command line's
    // view could be written as the operator's choice.
    board_->setView(view);
    // Only the operator's own choices are kept, not a command line's.
    connect(board_.get(), &BoardWindow::viewChanged, this, [this](const BoardView& v) {
        const QString path = viewSettingsPath();
        if (!v.save(path)) reportNotSaved(path);
    });
    board_->show();
    // Once the windows are on the screen (not while they are first drawn): the
    // speech worker loads the voice, the first presses' sounds are opened ahead,
    // and the glyphs of the options and digit dialogs' first views are made.
    if (realSound_) {
        // Made for the program's own sound channels only; a player given through Parts has nothing
        // to open ahead.
        firstSounds_ = std::make_unique<FirstSounds>(*realSound_, *options_);
        // The first step's sound, made ready while the first route's lamp test runs.
        connect(
            &operation_->state(), &OperationState::routeSet, firstSounds_.get(),
            [this] { firstSounds_->warmStepping(); }, Qt::SingleShotConnection);
    }
    OnceShown::run({board_.get(), panel_.get()}, this,
                   [this, engine = QPointer<AnnouncementEngine>(engine_)] {
                       // engine_ may be null when no engine was made, and the QPointer turns null
                       // if the engine is destroyed before the windows are up.
                       if (engine) engine->start();
                       if (firstSounds_) firstSounds_->warm();
                       if (optionDialog_) optionDialog_->warmFirstOpening();
                       DigitSettingsDialog::warmTexts();
                   });
    if (options.nextStopDisplay) displays_->showNextStop(true);
    if (!options.route.isEmpty() || !options.recordPath.isEmpty()) {
        // Once the windows are up, so that the lamp test shows; a ride once the route is set.
        QTimer::singleShot(0, this, [this, options] {
            // The recording starts before the route is keyed, so that the lamp test is in the
            // video.
            if (!options.recordPath.isEmpty()) {
                // A ride that quits at its end has nobody to answer a message box. A refused
                // recording then goes to the standard error and ends the program with code 1,
                // while with an operator present the refusal is shown and the route is keyed all
                // the same.
                const bool unattended = options.ride.ride && options.ride.quitAtEnd;
                if (!recording_->start(options.recordPath,
                                       unattended ? BoardRecording::Refusal::StandardError
                                                  : BoardRecording::Refusal::MessageBox) &&
                    unattended) {
                    panel_->quitWithoutAsking();
                    QCoreApplication::exit(1);
                    return;
                }
            }
            if (!options.route.isEmpty()) keyRoute(options.route, options.section);
            // Keying the route only begins its setting, so the ride waits until the operation is
            // idle. The request is copied into the callback, because the options captured here are
            // gone by the time it runs.
            if (options.ride.ride && panel_)
                operation_->whenIdle([this, ride = options.ride] { startRide(ride); });
        });
    }
    return true;
}

// Does what the operator's fingers would: for route 12 and section 1 it presses the route key, 1,
// 2, the section key, 1, and then sets the route. Both strings should hold digits only, as
// digitValue() gives -1 for other characters. Nothing happens while there is no panel.
void Program::keyRoute(const QString& route, const QString& section) {
    if (!panel_) return;
    Operation& op = *operation_;
    const auto key = [&op](const QString& digits) {
        for (const QChar c : digits) op.pressKey(c.digitValue());
    };
    op.pressKey(RouteEntry::kRouteKey);
    key(route);
    op.pressKey(RouteEntry::kSectionKey);
    key(section);
    op.setRouteFromKeypad();
}

// Runs from the board's load hook. The panel is made first, then what needs it: the ticket page,
// the recording's key and the ride. The window relations come next, and the panel is shown after
// them.
void Program::showControlPanel() {
    // The panel takes the preview area over as its child.
    auto* previewArea = new TicketPreviewArea({*seiriken_, services_.messages, &askPngSavePath});
    // The preview draws the ticket each board update leaves in the state.
    const OperationState& state = operation_->state();
    connect(&state, &OperationState::ticketCleared, previewArea, &TicketPreviewArea::clearPreview);
    connect(&state, &OperationState::ticketDrawn, previewArea, &TicketPreviewArea::drawTicket);
    ControlPanelPorts ports{*operation_, *link_, services_, version()};
    ports.saveSettings = [this] { saveSettings(); };
    ports.endProgram = endProgram_;
    ports.previewArea = previewArea;
    ports.openOptions = [this] { optionDialog().showModal(panel_.get()); };
    panel_ = std::make_unique<ControlPanel>(std::move(ports));
    // The options dialog gets a reference to the preview area, which the panel owns. That is why
    // the destructor drops the dialog before the panel.
    optionDialog_->attachTicketPage(
        {*options_, *seiriken_, services_.messages, *dates_, *previewArea,
         [this](QWidget* owner, int flags, const QString& filter, const QString& initial,
                const QString& title) {
             return pickers_->askFile(owner, flags, filter, initial, title);
         }});
    panel_->watchKeysOf(board_.get());
    recording_->addKeyTo(panel_.get());
    board_->setControlPanel(panel_.get());
    buildRide();
    // The board's tool window, kept above the board at every zoom and in full
    // screen; the window system takes that at the panel's first showing.
    panel_->winId();
    // winId() creates the native window. Until then windowHandle() is null and there is nothing to
    // set the transient parent on.
    board_->winId();
    panel_->windowHandle()->setTransientParent(board_->windowHandle());
    panel_->show();
    // show() brings back a hidden panel; raise() and activateWindow() are there for one that is
    // visible but behind the board.
    const auto bringPanel = [this] {
        panel_->show();
        panel_->raise();
        panel_->activateWindow();
    };
    new PanelBar(*board_, bringPanel);
    // Entering full screen, the panel comes up over the board at once.
    connect(board_.get(), &BoardWindow::viewChanged, panel_.get(),
            [this, bringPanel](const BoardView& v) {
                // A panel that is hidden at the change stays hidden. The panel is the timer's
                // context, so the call is dropped if the panel is destroyed within the 200 ms.
                if (v.fullScreen && panel_->isVisible())
                    QTimer::singleShot(200, panel_.get(), bringPanel);
            });
}

// Needs panel_ and displays_, and so is called from showControlPanel() once the panel is made. The
// settings are loaded first because the ride's sounds are taken from them.
void Program::buildRide() {
    rideSettings_ = RideSettings::load(rideSettingsPath());
    rideLink_ = std::make_unique<RideLink>(
        RideLink::Ports{*data_, *options_, *sound_, *tape_,
                        [this] { operation_->step(Stepping::Forward); },
                        [this](int row) {
                            try {
                                // A Failure becomes a message here and does not travel back
                                // through the ride, which may be running from a timer: Qt's event
                                // loop does not support exceptions passing through it.
                                operation_->showRow(row);
                            } catch (const Failure& f) {
                                services_.messages.show(panel_.get(), f.description());
                            }
                        }},
        rideClock_);
    Ride& ride = rideLink_->ride();
    ride.setSounds({rideSettings_.stopRequestSound, rideSettings_.doorSound});
    panel_->rideControls().attach(&ride, [this] { startRide(); });
    // The ride is the connection's context object, so the connection ends with it and the captured
    // reference is not used afterwards.
    connect(operation_.get(), &Operation::stepped, &ride, [&ride](int index) {
        if (index == 1) ride.boardStepped();
    });
    board_->stopLamp().show();
    connect(&ride, &Ride::stopRequestChanged, board_.get(),
            [this](bool lit) { board_->stopLamp().setLit(lit); });
    connect(&ride, &Ride::stopRequestChanged, &displays_->feed(), &DisplayFeed::setStopRequested);
    new RideMenu(
        board_->contextMenu(),
        {ride, rideSettings_, [this] { startRide(); },
         [this] {
             // The changed sounds reach the ride before the file is written, so they take effect
             // even when the save fails and is reported.
             rideLink_->ride().setSounds({rideSettings_.stopRequestSound, rideSettings_.doorSound});
             const QString path = rideSettingsPath();
             if (!rideSettings_.save(path)) reportNotSaved(path);
         },
         [this](const QString& current, const QString& title) {
             return pickers_->askFile(panel_.get(), 0, OptionsDialog::soundFilter(), current,
                                      title);
         }});
}

// The plan begins with the kept ride settings, and a command-line request overrides parts of it
// without changing those settings. The ride itself decides whether the plan can run and answers
// with a text, empty for yes. Nothing happens before buildRide() has made the link.
void Program::startRide(const std::optional<RideRequest>& request) {
    if (!rideLink_) return;
    Ride::Plan plan;
    plan.clocking = rideSettings_.clocking;
    plan.intervalS = rideSettings_.intervalS;
    plan.timeScale = rideSettings_.timeScale;
    QString timetableFile;
    if (request) {
        // With a request, its interval alone decides the clocking: an interval of 5 means a stop
        // every 5 s, and no interval means the timetable, even if the kept settings say otherwise.
        // A missing time scale leaves the kept one in place.
        plan.clocking = request->intervalS ? Ride::Clocking::Interval : Ride::Clocking::Timetable;
        if (request->intervalS) plan.intervalS = *request->intervalS;
        if (request->timeScale) plan.timeScale = *request->timeScale;
        plan.fromRow = request->fromStop;
        timetableFile = request->timetableFile;
    }
    if (plan.clocking == Ride::Clocking::Timetable) {
        // Without a named file, the timetable is looked for in the announcement folder under a
        // name made from the current route's stem.
        if (timetableFile.isEmpty())
            timetableFile = FileHelpers::withSeparator(options_->get(opt::announcementFolder)) +
                            Timetable::fileName(FareFile::routeStem(data_->route));
        // Read anew at each start, so that an edited timetable counts from the next ride on.
        plan.timetable = Timetable::readFile(timetableFile);
    }
    const QString refused = rideLink_->ride().start(plan);
    if (refused.isEmpty()) {
        // The connection serves one finish only, so a later ride started by hand does not close
        // the program.
        if (request && request->quitAtEnd)
            connect(
                &rideLink_->ride(), &Ride::finished, this, [this] { panel_->quitWithoutAsking(); },
                Qt::SingleShotConnection);
        return;
    }
    // The refusal goes to the standard error and the exit code is 1, so that a script starting
    // such a ride can tell that it failed.
    if (request && request->quitAtEnd) {
        std::fprintf(stderr, "386: %s\n", refused.toLocal8Bit().constData());
        panel_->quitWithoutAsking();
        QCoreApplication::exit(1);
        return;
    }
    services_.messages.show(panel_.get(), refused, {}, MessageBoxes::Buttons::Ok,
                            MessageBoxes::Icon::Information);
}

void Program::loadSettings() {
    settings::SettingsFileLocation where = fileLocation();
    // The settings file holds a reference to this object, so it is made first; the header declares
    // it first as well, which destroys it last.
    panelSettings_ = std::make_unique<settings::PanelStateSettings>(*operation_, *panel_);
    settingsFile_ = std::make_unique<SettingsFile>(SettingsFile::Ports{
        *options_, operation_->board(), *look_, *boardSettings_, *panelSettings_, *optionDialog_,
        services_.messages, std::move(where), readOnly_});
    settingsFile_->load();
}

// Until loadSettings() has made the settings file there is nothing to save, so an early quit does
// not overwrite the operator's file with defaults.
void Program::saveSettings() {
    if (settingsFile_) settingsFile_->save();
}

// Returning true keeps the close event from the board, and ignore() tells Qt that the close was
// refused, so the board stays open while the panel asks. When there is no visible panel to ask,
// the event goes on as usual.
bool Program::eventFilter(QObject* watched, QEvent* event) {
    if (watched == board_.get() && event->type() == QEvent::Close && panel_ &&
        panel_->isVisible()) {
        event->ignore();
        panel_->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
