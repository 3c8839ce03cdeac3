#pragma once

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringList>
#include <map>
#include <vector>

#include "platform/seiriken/SeirikenLibrary.h"

// True when every pixel is white: a cleared ticket picture.
inline bool allWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// A helper library whose plug-ins are records set up by the test. Drawing
// paints a black square in the top left corner, so a drawn picture is told
// from a cleared one.
class RecordingSeiriken : public SeirikenLibrary {
  public:
    struct Plugin {
        TicketPluginInfo info;
        QString comment;
        QStringList companies;
    };
    struct Drawn {
        QString file;
        QSize surface;
        SeirikenValues values;
    };
    std::map<QString, Plugin> plugins;
    std::vector<Drawn> drawn;
    QStringList calls;

    int32_t readInfo(const QString& file, TicketPluginInfo& info) override {
        calls << "info " + file;
        const auto it = plugins.find(file);
        if (it == plugins.end()) return 0;
        info = it->second.info;
        return 2;
    }
    void fillNotes(const QString& file, QPlainTextEdit& box) override {
        calls << "comment " + file;
        const auto it = plugins.find(file);
        box.setPlainText(it == plugins.end() ? QString() : it->second.comment);
    }
    void addCompanies(const QString& file, QComboBox& list) override {
        calls << "companies " + file;
        const auto it = plugins.find(file);
        if (it == plugins.end()) return;
        const int selected = list.currentIndex();
        list.addItems(it->second.companies);
        list.setCurrentIndex(selected);
    }
    void draw(const QString& file, QImage& surface, const SeirikenValues& values) override {
        calls << "draw " + file;
        drawn.push_back({file, surface.size(), values});
        QPainter(&surface).fillRect(0, 0, 10, 10, Qt::black);
    }
};
