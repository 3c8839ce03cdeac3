#pragma once

#include <QString>
#include <QStringList>

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The text of the version box, lines ended by CR LF.
QString versionText(const QString& modelName, const ProgramVersion& version, int year);

// The attribution of the HTS voices the announcements speak with, a line each.
QStringList voiceCredits();
