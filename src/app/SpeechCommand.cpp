/*
 * Carries out the speech commands: lists the voices, prints a text's spoken form, writes it to a
 * WAV file or plays it. run first settles which voice applies, from the saved settings or the
 * request, then passes the text through the readings before it is synthesised directly or given to
 * the announcement engine. Output gathers in out and err for the caller to print.
 */
#include "app/SpeechCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <memory>
#include <vector>

#include "app/CommandLine.h"
#include "core/OptionKeys.h"
#include "platform/FileHelpers.h"
#include "platform/ProgramFiles.h"
#include "platform/VoiceSettings.h"
#include "settings/SettingsCodec.h"
#include "sound/SoundFileWriter.h"
#include "sound/speech/AnnouncementEngine.h"
#include "sound/speech/EspeakVoice.h"
#include "sound/speech/Readings.h"
#include "sound/speech/SpeechText.h"
#include "sound/speech/Synthesiser.h"
#include "sound/speech/VoiceCatalog.h"

namespace SpeechCommand {

namespace {

// The settings file and the voice file are both found from this location, so both follow the
// executable's name.
ProgramFileLocation locationOf(const Where& where) {
    return {where.executableFolder, where.executableName,
            defaultConfigFolder(where.executableName)};
}

// The broadcast data folder of the settings file, or empty.
QString broadcastFolder(const Where& where) {
    QFile file(programFilePath(locationOf(where), QStringLiteral(".in4")));
    // The size is checked before readAll, so an oversized file is never loaded. A missing file
    // gives an empty folder too, and run then uses the current one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > settings::codec::kMaxSize) return {};
    const settings::codec::Decoded d = settings::codec::decode(file.readAll());
    // The field must lie within the whole fields decoded: were its number 12, a file with 11 whole
    // fields would give empty and one with 12 its text.
    if (d.wholeFields < opt::announcementFolder.field) return {};
    return d.block.field(opt::announcementFolder.field).text;
}

// The voice name the operator gave: a name or a caption of the list.
QString voiceNamed(const std::vector<VoiceCatalog::Voice>& voices, const QString& given) {
    // The first match in list order wins, and the result is the name even when a caption was
    // given.
    for (const VoiceCatalog::Voice& v : voices)
        if (v.name == given || v.caption == given) return v.name;
    return {};
}

}  // namespace

int run(const SpeechRequest& request, const Where& where, QString& out, QString& err) {
    const std::vector<VoiceCatalog::Voice> voices =
        VoiceCatalog::list(VoiceCatalog::folders(where.executableFolder),
                           VoiceCatalog::openJTalkInstalled(), EspeakVoice::installed());
    const QString voicePath = programFilePath(locationOf(where), QStringLiteral(".voice.ini"));
    VoiceSettings voice = VoiceSettings::load(voicePath);
    if (!request.voice.isEmpty()) {
        voice.name = voiceNamed(voices, request.voice);
        // Empty means no match here, since an empty request never reaches this test. A saved name
        // is not checked this way.
        if (voice.name.isEmpty()) {
            err +=
                QStringLiteral(
                    "386: 声「%1」はありません (no such voice); 386 --voices で一覧を表示します\n")
                    .arg(request.voice);
            return 1;
        }
    }
    if (request.listVoices) {
        // choose picks from the saved or requested name, and the voice it returns gets the mark in
        // the list.
        const QString chosen = VoiceCatalog::choose(voices, voice.name).name;
        for (const VoiceCatalog::Voice& v : voices)
            out += QStringLiteral("%1\t%2%3\n")
                       .arg(v.name, v.caption,
                            v.name == chosen ? QStringLiteral("\t(使用中)") : QString());
        if (voices.empty()) err += QStringLiteral("386: 声がありません (no voice is installed)\n");
        // With a text given as well, the run goes on to speak it after the list.
        if (request.text.isEmpty()) return voices.empty() ? 1 : 0;
    }

    QString folder = broadcastFolder(where);
    const Readings readings = Readings::forFolder(
        folder.isEmpty() ? QStringLiteral(".") : FileHelpers::withSeparator(folder),
        Readings::userTable());
    // The text is cut first and the readings are applied to the result; every path below uses this
    // same text.
    const QString text = readings.apply(SpeechText::cutForSpeech(request.text));

    if (request.reading || !request.wavFile.isEmpty()) {
        VoiceCatalog::Opened o = VoiceCatalog::open(voices, voice.name);
        // A message alone does not end the run; only a missing synthesiser does.
        if (!o.message.isEmpty()) err += QStringLiteral("386: %1\n").arg(o.message);
        if (!o.synthesiser) return 1;
        // Asked for both, the run prints the spoken form and then writes the file; asked for the
        // reading alone, it returns before any sound is made.
        if (request.reading) out += o.synthesiser->spokenForm(text) + u'\n';
        if (request.wavFile.isEmpty()) return 0;
        std::vector<int16_t> samples;
        // The blocks are joined in the order they arrive, and one with no samples adds nothing.
        // The file is written in one go from the whole.
        o.synthesiser->synthesise(text, voice, [&](const int16_t* s, int n) {
            if (n > 0) samples.insert(samples.end(), s, s + n);
            return true;
        });
        if (!SoundFileWriter::writeFile(
                request.wavFile, SoundFileWriter::wav(samples, o.synthesiser->sampleRate()))) {
            err += QStringLiteral("386: %1 を書けませんでした (could not write the file)\n")
                       .arg(request.wavFile);
            return 1;
        }
        return 0;
    }

    // Played on the sound device, through the announcements' own engine.
    auto engine =
        AnnouncementEngine::create({voicePath, VoiceCatalog::folders(where.executableFolder)});
    if (!engine || !engine->waitUntilStarted()) {
        err += QStringLiteral("386: 話せる声がありません (no voice could speak)\n");
        return 1;
    }
    if (!engine->message().isEmpty()) err += QStringLiteral("386: %1\n").arg(engine->message());
    // The engine was created from the voice file's path, so a voice requested for this run has to
    // be set before Speak.
    if (!request.voice.isEmpty()) engine->setVoice(voice);
    engine->Speak(text);
    // No event loop runs in this mode, so events are handled here while the engine speaks. The
    // short sleep keeps the polling from taking a whole processor core. Returning earlier would
    // end the program in the middle of the text.
    while (engine->StateValue() == SpeechEngine::Speaking) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return 0;
}

}  // namespace SpeechCommand
