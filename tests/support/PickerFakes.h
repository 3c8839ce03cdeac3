#pragma once

#include <QStringList>
#include <vector>

#include "platform/Pickers.h"

// The helper library's pickers answering from a script, recording what they
// were asked.
class ScriptedPickers : public HelperPickers {
  public:
    struct FileAsk {
        QString filter, initial, title;
        int flags;
    };
    // What the next pickers answer; an empty text or no colour is a cancel.
    QString nextFile, nextFolder;
    bool colourChosen = false;
    uint32_t nextColour = 0;
    // Written into the custom colours by the colour picker, chosen or not.
    std::vector<std::pair<int, uint32_t>> customChanges;

    std::vector<FileAsk> fileAsks;
    QStringList folderPrompts, folderStarts;
    std::vector<uint32_t> colourStarts;
    std::vector<CustomColours> customSeen;
    std::vector<QWidget*> owners;

    int askColour(QWidget* owner, uint32_t& colour, CustomColours& custom) override {
        owners.push_back(owner);
        colourStarts.push_back(colour);
        customSeen.push_back(custom);
        for (const auto& [i, c] : customChanges) custom[static_cast<size_t>(i)] = c;
        if (!colourChosen) return 0;
        colour = nextColour;
        return 1;
    }
    QString askFile(QWidget* owner, int flags, const QString& filter, const QString& initial,
                    const QString& title) override {
        owners.push_back(owner);
        fileAsks.push_back({filter, initial, title, flags});
        return nextFile;
    }
    QString askFolder(QWidget* owner, const QString& prompt,
                      const QString& initial = QString()) override {
        owners.push_back(owner);
        folderPrompts << prompt;
        folderStarts << initial;
        return nextFolder;
    }
};

class RecordingFolderOpener : public FolderOpener {
  public:
    QStringList opened;
    void openFolder(QWidget*, const QString& text) override { opened << text; }
};
