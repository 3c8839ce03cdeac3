#pragma once

#include <QString>

struct SpeechRequest;

// `386 --voices` and `386 --say`: the voices listed, or a text spoken with
// the saved voice settings (or another voice), in the readings of the
// settings' broadcast data folder (else the current folder) and the user's
// table; played, written to a WAV file, or its reading printed. No window
// opens; runs under a core application.
namespace SpeechCommand {

struct Where {
    QString executableFolder;
    QString executableName;
};

// The exit status: 0 done, 1 failed (said on err).
int run(const SpeechRequest& request, const Where& where, QString& out, QString& err);

}  // namespace SpeechCommand
