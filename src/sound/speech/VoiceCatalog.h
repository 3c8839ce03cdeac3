#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Synthesiser;

// The voices the announcements can speak with: every HTS voice file found
// (spoken by Open JTalk) and espeak-ng's Japanese voice.
namespace VoiceCatalog {

struct Voice {
    QString name;     // kept in the voice settings: the file's stem, or kEspeak
    QString caption;  // shown in the voice list
    QString file;     // the HTS voice file; empty for espeak-ng
    bool operator==(const Voice&) const = default;
};

inline constexpr const char* kEspeak = "espeak-ng";
// The calm female voice, the default where it is installed.
inline constexpr const char* kDefaultHts = "mei_normal";

// Where the voice files are looked for: the folder "voices" beside the
// program (the build), and share/milnea/voices of an install.
QStringList folders(const QString& executableFolder);

// Whether Open JTalk itself (the program and its dictionary) is installed.
bool openJTalkInstalled();

// The HTS voices under the folders (each name once, the first folder's file
// winning), the known ones first in a fixed order, then espeak-ng when it is there.
std::vector<Voice> list(const QStringList& folders, bool withOpenJTalk, bool withEspeak);

// The voice of the given name, else the default: the calm female voice where
// it is listed, else espeak-ng, else the first listed. None (an empty
// voice) for an empty list.
Voice choose(const std::vector<Voice>& voices, const QString& name);

// The voice of the given name made ready to speak (as choose() picks it);
// when it cannot be (a broken voice file, Open JTalk missing) espeak-ng
// instead, and the message says why in the words shown to the operator.
struct Opened {
    std::unique_ptr<Synthesiser> synthesiser;  // none when no voice could be made
    Voice voice;
    QString message;  // empty when the voice asked for speaks
};
Opened open(const std::vector<Voice>& voices, const QString& name);

// The caption of a voice file's stem: the known voices in Japanese.
QString caption(const QString& stem);

}  // namespace VoiceCatalog
