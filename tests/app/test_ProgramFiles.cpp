/*
 * Checks where an installed program keeps its files when its own folder is read-only, and what it
 * says when the configuration folder cannot be written either. The fixture builds both folders,
 * sets their permissions and points XDG_CONFIG_HOME at one of them before a Program exists. The
 * test bodies run through asNormalUser(), save by zooming, by accepting the voice dialog and by
 * quitting, and gather their results into one bool.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Program.h"
#include "core/RouteEntry.h"
#include "sound/Announcements.h"
#include "sound/speech/EspeakVoice.h"
#include "support/AsNormalUser.h"
#include "support/TestServices.h"
#include "ui/BoardView.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"

namespace {

struct SilentSound : SoundPlayer {
    void play(SoundChannel, const QString&, Wait, int) override {}
    void closeAllChannels() override {}
};

// The execute bits stay set because a folder cannot be entered without them. The bits for others
// matter when the user running the program does not own the folders.
constexpr auto kReadOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
constexpr auto kOpen = kReadOnly | QFile::WriteOwner | QFile::WriteOther;

// An installed program: its folder cannot be written by the user who runs it.
struct ProgramFilesTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    // Both paths are built from dir, so dir has to be declared before them.
    QString bin = dir.filePath("bin"), config = dir.filePath("config");
    std::unique_ptr<Program> program;

    ProgramFilesTest() {
        QDir().mkpath(bin);
        QDir().mkpath(config);
        QFile::setPermissions(dir.path(), kOpen);
        QFile::setPermissions(bin, kReadOnly);
        QFile::setPermissions(config, kOpen);
        fakes.app.folder = bin;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    }
    ~ProgramFilesTest() override {
        // The program goes first, while its folders and the variable are still in place. Write
        // permission is then given back so that the temporary folder can be removed, and the
        // variable is unset for later tests.
        program.reset();
        QFile::setPermissions(bin, kOpen);
        QFile::setPermissions(config, kOpen);
        qunsetenv("XDG_CONFIG_HOME");
    }
    // With the real speech engine unless told otherwise.
    void start(bool withSpeech) {
        Program::Parts parts{std::make_unique<SilentSound>(), [] {}, {}, fakes.ports()};
        if (!withSpeech) parts.createSpeech = [] { return nullptr; };
        program = std::make_unique<Program>(std::move(parts));
        program->start();
    }
    QString configFile(const char* name) const { return config + "/386/" + name; }
    // 調整's 音声の調節, answered with OK.
    void saveVoice() {
        // Queued before the dialog opens, because showVoiceSettings() blocks; the timer fires in
        // the dialog's own event loop and accepts it.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
        });
        program->tape().showVoiceSettings(program->panel());
    }
    void zoomTo(int percent) { program->board().setView({percent, false}); }
    // Picks out the save failures by the end of their text, so other boxes such as the quit
    // question do not count.
    QStringList notSaved() const {
        QStringList texts;
        for (const QString& t : fakes.messages.texts())
            if (t.endsWith("を保存できませんでした。")) texts << t;
        return texts;
    }
};

// Every file the program keeps follows the settings file to the user's
// configuration folder, which is made when first needed.
TEST_F(ProgramFilesTest, InstalledProgramKeepsEveryFileInTheConfigurationFolder) {
    const bool speech = EspeakVoice::installed();
    asNormalUser([&] {
        start(speech);
        bool ok = program->voiceSettingsPath() == configFile("386.voice.ini") &&
                  program->viewSettingsPath() == configFile("386.view.ini");
        zoomTo(150);
        if (speech) saveVoice();
        // Without Yes the close would be refused; the settings file is looked for after quitting.
        fakes.messages.answer = MessageBoxes::Result::Yes;
        program->panel()->close();
        ok = ok && notSaved().isEmpty() && QFile::exists(configFile("386.in4")) &&
             QFile::exists(configFile("386.view.ini")) &&
             (!speech || QFile::exists(configFile("386.voice.ini"))) && QDir(bin).isEmpty();
        if (!ok) return false;
        // A second program on the same folders has to read the zoom of 150 back from the file.
        start(false);
        return program->board().view().zoomPercent == 150;
    });
}

// A file that cannot be written says so, naming it, and the program goes on.
TEST_F(ProgramFilesTest, FailedSaveNamesTheFile) {
    const bool speech = EspeakVoice::installed();
    QFile::setPermissions(config, kReadOnly);
    asNormalUser([&] {
        start(speech);
        zoomTo(150);
        // The order matters in the comparison: the zoom is saved before the voice.
        QStringList expected{configFile("386.view.ini") + " を保存できませんでした。"};
        if (speech) {
            saveVoice();
            expected << configFile("386.voice.ini") + " を保存できませんでした。";
        }
        return notSaved() == expected;
    });
}

}  // namespace
