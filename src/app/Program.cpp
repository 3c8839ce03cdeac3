#include "Program.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>

#include "app/BoardLink.h"
#include "app/TicketPreviewLink.h"
#include "board/Form1.h"
#include "platform/dialogs/ImageSaveDialog.h"
#include "platform/seiriken/TicketPluginLibrary.h"
#include "platform/widgets/RealServices.h"
#include "route/PanelPorts.h"
#include "route/RoutePorts.h"
#include "route/core/DataIo.h"
#include "route/frmCtl.h"
#include "settings/OptionsModel.h"
#include "sound/mdlK_Tape.h"
#include "sound/mdlSndAPI.h"
#include "sound/speech/EspeakSpeechEngine.h"
#include "ticket/TicketPreviewArea.h"

#ifndef MILNEA_VERSION_MAJOR
#error "the project version comes from CMake"
#endif

namespace {
Services chosen(std::optional<Services>& given, std::unique_ptr<RealServices>& real) {
    if (given) return *given;
    real = std::make_unique<RealServices>();
    return real->ports();
}
}  // namespace

Program::Program() : Program(Parts{}) {}

Program::Program(Parts parts)
    : services_(chosen(parts.services, real_)),
      options_(std::make_unique<OptionsModel>(services_.clock)),
      data_(std::make_unique<DataIo>()),
      sound_(parts.sound ? std::move(parts.sound) : std::make_unique<mdlSndAPI>(services_.app, services_.waiter)),
      tape_(std::make_unique<mdlK_Tape>(TapePorts{
          *sound_, parts.createSpeech ? std::move(parts.createSpeech) : [this] {
              return std::unique_ptr<SpeechEngine>(
                  EspeakSpeechEngine::create(voiceSettingsPath()));
          }})),
      seiriken_(std::make_unique<TicketPluginLibrary>()),
      board_(std::make_unique<Form1>(*options_, services_)),
      link_(std::make_unique<BoardLink>(*board_)),
      endProgram_(parts.endProgram ? std::move(parts.endProgram)
                                   : [] { QCoreApplication::exit(0); }) {
    board_->setLoadHooks({[this] { showControlPanel(); }, [this] { loadIni(); }});
    // Closing the board asks the panel's quit question, so that the program
    // never goes on without its board.
    board_->installEventFilter(this);
}

Program::~Program() {
    // The panel refers to the board; it goes first.
    panel_.reset();
}

ProgramVersion Program::version() {
    return {MILNEA_VERSION_MAJOR, MILNEA_VERSION_MINOR, MILNEA_VERSION_PATCH};
}

QString Program::voiceSettingsPath() const {
    return QDir(services_.app.executableFolder())
        .filePath(services_.app.executableName() + QStringLiteral(".voice.ini"));
}

void Program::start() {
    board_->Form_Load();
    board_->show();
}

void Program::showControlPanel() {
    // The panel takes the preview area over as its child.
    auto* previewArea = new TicketPreviewArea({*seiriken_, services_.messages, &askPngSavePath});
    preview_ =
        std::make_unique<TicketPreviewLink>(*data_, *options_, services_.clock, *previewArea);
    ControlPanelPorts ports{*data_,    *options_, *sound_, *tape_,    *board_,  *board_,
                            *preview_, *link_,    *link_,  services_, version()};
    ports.saveIni = [this] { saveIni(); };
    ports.endProgram = endProgram_;
    ports.previewArea = previewArea;
    panel_ = std::make_unique<frmCtl>(std::move(ports));
    panel_->watchKeysOf(board_.get());
    board_->setControlPanel(panel_.get());
    panel_->show();
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
    if (watched == board_.get() && event->type() == QEvent::Close && panel_ &&
        panel_->isVisible()) {
        event->ignore();
        panel_->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
