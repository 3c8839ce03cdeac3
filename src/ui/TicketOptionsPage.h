#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/seiriken/TicketPluginInfo.h"
#include "ui/PluginPreviewTarget.h"

class DateDialog;
class MessageBoxes;
class OptionsModel;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class SeirikenLibrary;

struct TicketPagePorts {
    OptionsModel& options;
    SeirikenLibrary& library;
    MessageBoxes& messages;
    DateDialog& dates;
    PluginPreviewTarget& preview;
    // The helper library's file picker: owner, flags, filter pairs, initial
    // text, title; the chosen path or empty.
    std::function<QString(QWidget*, int, const QString&, const QString&, const QString&)>
        chooseFile;
};

// Page 5 of the options dialog, 整理券プレビュー: the plug-in file and what it
// can print (inside Frame10) and the ticket date (inside Frame7). The frames
// and the check box that shows them belong to the dialog.
class TicketOptionsPage : public QObject {
    Q_OBJECT
  public:
    TicketOptionsPage(QGroupBox& frame10, QGroupBox& frame7, TicketPagePorts ports,
                      QObject* parent = nullptr);

    // Loads the plug-in's properties: 2 when the file is a plug-in, else 0
    // with nothing changed.
    int32_t loadPlugin(const QString& fileName);
    // loadPlugin's part on the preview alone (its picture size and companies),
    // for a plug-in loaded before the page exists.
    static int32_t setPreviewPlugin(SeirikenLibrary& library, PluginPreviewTarget& preview,
                                    const QString& fileName);
    // loadPlugin's part on the page alone (its comment and properties), for the
    // plug-in the preview already holds.
    void showPluginOf(const QString& fileName);

    void onPickPluginPressed();
    void onClearPluginPressed();
    void onPickDatePressed();

    // The capability lines for a plug-in's record.
    static QStringList propertyLines(const TicketPluginInfo& info);
    static QString fixedDateText(int year, int month, int day);

  private:
    void buildPluginFrame(QGroupBox& frame);
    void buildDateFrame(QGroupBox& frame);
    void showProperties(const QString& fileName, const TicketPluginInfo& info);
    QWidget* owner() const;

    TicketPagePorts p_;
    QGroupBox* frame10_;
    // What the plug-in in use can print and its comment; the page's other
    // controls are only built and bound.
    QListWidget* properties_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
};
