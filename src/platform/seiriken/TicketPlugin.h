#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

#include "platform/seiriken/TicketPluginInfo.h"

// A ticket plug-in: a UTF-8 JSON data file that describes what a numbered
// ticket shows and how it is laid out (docs/ticket-plugins.md). It is read
// and checked here; nothing in it is ever run or interpreted.
namespace seiriken {

// What a text item prints.
enum class Field { Fixed, TicketNumber, StopName, Date, Time, RouteNumber, Company };
enum class DateStyle { AsGiven, Slashes, Dots, Kanji, Wareki };
enum class TimeStyle { Seconds, Minutes, Kanji };
enum class Symbology { Codabar, Itf };
enum class BarcodeScheme { Serial, RouteAndTrip };

struct TextItem {
    Field field = Field::Fixed;
    QString text;  // the fixed text
    QString prefix, suffix;
    QRectF box;
    QFont font;
    QColor colour;
    Qt::Alignment align;
    int pad = 0;             // numbers: zero-filled to this many digits
    bool fullWidth = false;  // numbers: full-width digits
    bool fit = true;         // squeeze the text sideways to fit the box
    DateStyle dateStyle = DateStyle::AsGiven;
    TimeStyle timeStyle = TimeStyle::Seconds;
};

struct LineItem {
    QLineF line;
    double width = 1;
    QColor colour;
    bool dashed = false;
};

struct BoxItem {
    QRectF rect;
    double width = 1;  // 0: no outline
    QColor colour;
    QColor fill;  // invalid: not filled
    double radius = 0;
};

struct BarcodeItem {
    Symbology symbology = Symbology::Codabar;
    QRectF rect;
    QColor colour;
    int number = 1;  // 1-based position among the ticket's barcodes
    bool showDigits = false;
};

using Item = std::variant<TextItem, LineItem, BoxItem, BarcodeItem>;

struct BarcodeSettings {
    BarcodeScheme scheme = BarcodeScheme::Serial;
    int routeMax = 999;
    int stopMin = 1;
    int stopMax = 999;
    int trip = 0;  // round-trip flag printed by the route-number scheme
};

struct TicketPlugin {
    QString name;
    QSize preview;
    QString comment;
    QStringList companies;
    bool canDate = false, canTime = false, canRouteNo = false, canStopName = false;
    BarcodeSettings barcodes;
    int barcodeCount = 0;
    QColor paper;
    std::vector<Item> items;

    TicketPluginInfo info() const;
};

struct ParseResult {
    std::optional<TicketPlugin> plugin;
    QString error;  // why the file is not a plug-in
};

// Largest file accepted; a plug-in is a few kilobytes.
constexpr qint64 kMaxFileBytes = 256 * 1024;

ParseResult parseTicketPlugin(const QByteArray& json);

}  // namespace seiriken
