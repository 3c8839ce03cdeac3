#include "platform/seiriken/TicketPlugin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace seiriken {
namespace {

constexpr int kMaxPreview = 1000;  // pixels, each side
constexpr int kMaxCoordinate = 2000;
constexpr int kMaxItems = 256;
constexpr int kMaxBarcodes = 4;
constexpr int kMaxCompanies = 32;
constexpr int kMaxTextLength = 200;
constexpr int kMaxCommentLength = 4000;
constexpr const char* kFormat = "milnea-seiriken";

// Reads typed values out of JSON objects; the first fault found is kept and
// every later read gives a harmless default, so one pass checks everything.
class Reader {
  public:
    QString error;

    bool ok() const { return error.isEmpty(); }

    // Later faults are dropped, so callers may report a general fault after a more exact one
    // without hiding it.
    void fail(const QString& where, const QString& what) {
        if (ok()) error = where + QStringLiteral(": ") + what;
    }

    // A key holding JSON null is not undefined: it passes as present here and then fails the
    // caller's type check.
    QJsonValue get(const QJsonObject& o, const QString& where, const char* key, bool required) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() && required) fail(where, QStringLiteral("\"%1\" is missing").arg(key));
        return v;
    }

    // Leaving out the fallback makes the key required. The value handed back after a fault is min,
    // which lies in the range, so the caller can go on computing with it.
    double number(const QJsonObject& o, const QString& where, const char* key, double min,
                  double max, std::optional<double> fallback = std::nullopt) {
        const QJsonValue v = get(o, where, key, !fallback);
        if (v.isUndefined()) return fallback.value_or(min);
        if (!v.isDouble()) {
            fail(where, QStringLiteral("\"%1\" is not a number").arg(key));
            return min;
        }
        const double d = v.toDouble();
        if (!(d >= min && d <= max)) {
            fail(where, QStringLiteral("\"%1\" is outside %2 to %3").arg(key).arg(min).arg(max));
            return min;
        }
        return d;
    }

    int integer(const QJsonObject& o, const QString& where, const char* key, int min, int max,
                std::optional<int> fallback = std::nullopt) {
        // The range check comes first and its limits are ints, so the casts below cannot overflow:
        // 1e12 comes back as min. A value of 12.5 becomes 12, no longer equals d and is refused.
        const double d = number(o, where, key, min, max, fallback);
        if (d != static_cast<int>(d)) fail(where, QStringLiteral("\"%1\" is not whole").arg(key));
        return static_cast<int>(d);
    }

    bool flag(const QJsonObject& o, const QString& where, const char* key, bool fallback) {
        const QJsonValue v = get(o, where, key, false);
        if (v.isUndefined()) return fallback;
        if (!v.isBool()) fail(where, QStringLiteral("\"%1\" is not true or false").arg(key));
        return v.toBool();
    }

    QString text(const QJsonObject& o, const QString& where, const char* key, int maxLength,
                 std::optional<QString> fallback = std::nullopt) {
        const QJsonValue v = get(o, where, key, !fallback);
        if (v.isUndefined()) return fallback.value_or(QString());
        if (!v.isString()) {
            fail(where, QStringLiteral("\"%1\" is not a text").arg(key));
            return {};
        }
        const QString s = v.toString();
        if (s.size() > maxLength)
            fail(where, QStringLiteral("\"%1\" is longer than %2").arg(key).arg(maxLength));
        return s;
    }

    QJsonObject object(const QJsonObject& o, const QString& where, const char* key, bool required) {
        const QJsonValue v = get(o, where, key, required);
        if (v.isUndefined()) return {};
        // For a value of another type toObject() gives an empty object, so required keys read from
        // it fail too, without replacing this fault.
        if (!v.isObject()) fail(where, QStringLiteral("\"%1\" is not an object").arg(key));
        return v.toObject();
    }

    QJsonArray array(const QJsonObject& o, const QString& where, const char* key, bool required,
                     int maxCount) {
        const QJsonValue v = get(o, where, key, required);
        if (v.isUndefined()) return {};
        if (!v.isArray()) {
            fail(where, QStringLiteral("\"%1\" is not a list").arg(key));
            return {};
        }
        const QJsonArray a = v.toArray();
        // The list is returned uncut; the loops in parseTicketPlugin test ok() before each entry
        // and so do not walk it.
        if (a.size() > maxCount)
            fail(where, QStringLiteral("\"%1\" has more than %2 entries").arg(key).arg(maxCount));
        return a;
    }

    // An empty text counts as missing and gives the fallback. The length limit of 7 is that of
    // "#RRGGBB", so a longer text is a fault in text() already; the pattern then refuses names
    // such as "red", which QColor itself would accept.
    QColor colour(const QJsonObject& o, const QString& where, const char* key,
                  const QColor& fallback) {
        static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const QString s = text(o, where, key, 7, QString());
        if (s.isEmpty()) return fallback;
        if (!rgb.match(s).hasMatch()) {
            fail(where, QStringLiteral("\"%1\" is not a colour #RRGGBB").arg(key));
            return fallback;
        }
        return QColor(s);
    }

    // One of the names, as its position.
    int choice(const QJsonObject& o, const QString& where, const char* key,
               std::initializer_list<const char*> names, int fallback) {
        // Callers cast the position to an enum or use it as an array index, so the names must be
        // listed in the order of that enum or array. An empty text counts as missing.
        const QString s = text(o, where, key, 40, QString());
        if (s.isEmpty()) return fallback;
        int i = 0;
        for (const char* n : names) {
            if (s == QLatin1String(n)) return i;
            ++i;
        }
        fail(where, QStringLiteral("\"%1\" has the unknown value \"%2\"").arg(key, s));
        return fallback;
    }

    double coordinate(const QJsonObject& o, const QString& where, const char* key) {
        return number(o, where, key, -kMaxCoordinate, kMaxCoordinate);
    }

    QRectF rect(const QJsonObject& o, const QString& where) {
        return QRectF(coordinate(o, where, "x"), coordinate(o, where, "y"),
                      number(o, where, "w", 0, kMaxCoordinate),
                      number(o, where, "h", 0, kMaxCoordinate));
    }
};

// Reads the fields shared by the seven text-like items; the field decides whether "text" is
// required and which set of "style" names applies.
TextItem readText(Reader& r, const QJsonObject& o, const QString& where, Field field) {
    TextItem t;
    t.field = field;
    if (field == Field::Fixed) t.text = r.text(o, where, "text", kMaxTextLength);
    t.prefix = r.text(o, where, "prefix", kMaxTextLength, QString());
    t.suffix = r.text(o, where, "suffix", kMaxTextLength, QString());
    t.box = r.rect(o, where);
    t.font = QFont(r.text(o, where, "font", 64, QStringLiteral("IPAGothic")));
    t.font.setPixelSize(r.integer(o, where, "size", 4, 200, 12));
    t.font.setBold(r.flag(o, where, "bold", false));
    t.font.setStyleStrategy(QFont::PreferAntialias);
    t.colour = r.colour(o, where, "colour", Qt::black);
    // Position 0 is the default of both choices below, hence left and middle come first; the
    // arrays must stay in step with the name lists.
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment vertical[] = {Qt::AlignVCenter, Qt::AlignTop, Qt::AlignBottom};
    t.align = horizontal[r.choice(o, where, "align", {"left", "center", "right"}, 0)] |
              vertical[r.choice(o, where, "valign", {"middle", "top", "bottom"}, 0)];
    t.pad = r.integer(o, where, "pad", 0, 9, 0);
    t.fullWidth = r.flag(o, where, "fullWidth", false);
    t.fit = r.flag(o, where, "fit", true);
    if (field == Field::Date)
        t.dateStyle = static_cast<DateStyle>(
            r.choice(o, where, "style", {"asGiven", "slashes", "dots", "kanji", "wareki"}, 0));
    if (field == Field::Time)
        t.timeStyle =
            static_cast<TimeStyle>(r.choice(o, where, "style", {"seconds", "minutes", "kanji"}, 0));
    return t;
}

// The barcodes argument is the running count for the whole plug-in, raised for each barcode item
// read. An empty result goes with a recorded fault.
std::optional<Item> readItem(Reader& r, const QJsonValue& v, int index, int& barcodes) {
    const QString where = QStringLiteral("items[%1]").arg(index);
    if (!v.isObject()) {
        r.fail(where, QStringLiteral("is not an object"));
        return std::nullopt;
    }
    const QJsonObject o = v.toObject();
    // The first seven names stand in the order of Field, so that their position casts straight to
    // it: "date" is 3, as is Field::Date. Line, box and barcode follow as 7, 8 and 9; the last is
    // what remains after the tests below.
    const int kind = r.choice(o, where, "type",
                              {"text", "ticketNumber", "stopName", "date", "time", "routeNumber",
                               "company", "line", "box", "barcode"},
                              -1);
    if (kind < 0) {
        // An unknown type also gives -1, but choice() has then recorded the exact value already
        // and this message is dropped.
        r.fail(where, QStringLiteral("\"type\" is missing"));
        return std::nullopt;
    }
    if (kind <= static_cast<int>(Field::Company))
        return readText(r, o, where, static_cast<Field>(kind));
    if (kind == 7) {
        LineItem l;
        l.line = QLineF(r.coordinate(o, where, "x1"), r.coordinate(o, where, "y1"),
                        r.coordinate(o, where, "x2"), r.coordinate(o, where, "y2"));
        l.width = r.number(o, where, "width", 0.5, 20, 1);
        l.colour = r.colour(o, where, "colour", Qt::black);
        l.dashed = r.flag(o, where, "dashed", false);
        return l;
    }
    if (kind == 8) {
        BoxItem b;
        b.rect = r.rect(o, where);
        b.width = r.number(o, where, "width", 0, 20, 1);
        b.colour = r.colour(o, where, "colour", Qt::black);
        b.fill = r.colour(o, where, "fill", QColor());
        b.radius = r.number(o, where, "radius", 0, 100, 0);
        return b;
    }
    BarcodeItem b;
    b.symbology = static_cast<Symbology>(r.choice(o, where, "symbology", {"codabar", "itf"}, 0));
    b.rect = r.rect(o, where);
    b.colour = r.colour(o, where, "colour", Qt::black);
    b.showDigits = r.flag(o, where, "showDigits", false);
    // Raised before use, so the first barcode is number 1; barcodeDigits prints the last digit of
    // this number at the end.
    b.number = ++barcodes;
    return b;
}

}  // namespace

// Flattens the capabilities into the record that readInfo hands out. The header stays 0 here, so
// readInfo has to set it after assigning this record, not before.
TicketPluginInfo TicketPlugin::info() const {
    TicketPluginInfo p;
    p.previewWidth = preview.width();
    p.previewHeight = preview.height();
    p.printsDate = canDate;
    p.printsTime = canTime;
    p.printsRouteNumber = canRouteNo;
    p.printsStopName = canStopName;
    p.printsBarcodes = barcodeCount > 0;
    p.barcodeCount = barcodeCount;
    // Without barcodes the ranges and the scheme stay 0, rather than showing the defaults of
    // BarcodeSettings, such as a routeMax of 999.
    if (barcodeCount > 0) {
        p.routeMax = barcodes.routeMax;
        p.barcodeScheme = barcodes.scheme == BarcodeScheme::Serial ? 1 : 2;
        p.stopMin = barcodes.stopMin;
        p.stopMax = barcodes.stopMax;
    }
    p.companyCount = static_cast<int32_t>(companies.size());
    return p;
}

ParseResult parseTicketPlugin(const QByteArray& json) {
    if (json.size() > kMaxFileBytes) return {std::nullopt, QStringLiteral("file too large")};
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("not JSON: ") + parseError.errorString()};
    if (!doc.isObject()) return {std::nullopt, QStringLiteral("not a JSON object")};
    const QJsonObject root = doc.object();
    const QString top = QStringLiteral("plug-in");

    Reader r;
    // A missing "format" reads as empty and so fails this comparison too; the message about the
    // missing key is the one kept.
    if (r.text(root, top, "format", 40) != QLatin1String(kFormat))
        r.fail(top, QStringLiteral("\"format\" is not \"%1\"").arg(kFormat));
    // Called for its check alone: a version other than 1 is refused and the value is not kept.
    r.integer(root, top, "version", 1, 1);

    TicketPlugin p;
    p.name = r.text(root, top, "name", kMaxTextLength, QString());
    const QJsonObject preview = r.object(root, top, "preview", true);
    p.preview = QSize(r.integer(preview, QStringLiteral("preview"), "width", 16, kMaxPreview),
                      r.integer(preview, QStringLiteral("preview"), "height", 16, kMaxPreview));
    p.comment = r.text(root, top, "comment", kMaxCommentLength, QString());
    p.paper = r.colour(root, top, "paper", Qt::white);

    const QJsonArray companies = r.array(root, top, "companies", false, kMaxCompanies);
    for (int i = 0; i < companies.size() && r.ok(); ++i) {
        const QJsonValue c = companies.at(i);
        if (!c.isString() || c.toString().isEmpty() || c.toString().size() > kMaxTextLength)
            r.fail(QStringLiteral("companies[%1]").arg(i), QStringLiteral("is not a name"));
        else
            p.companies << c.toString();
    }

    const QString capsWhere = QStringLiteral("prints");
    const QJsonObject caps = r.object(root, top, "prints", true);
    p.canDate = r.flag(caps, capsWhere, "date", false);
    p.canTime = r.flag(caps, capsWhere, "time", false);
    p.canRouteNo = r.flag(caps, capsWhere, "routeNumber", false);
    p.canStopName = r.flag(caps, capsWhere, "stopName", false);

    const QJsonArray items = r.array(root, top, "items", true, kMaxItems);
    for (int i = 0; i < items.size() && r.ok(); ++i)
        if (auto item = readItem(r, items.at(i), i, p.barcodeCount)) p.items.push_back(*item);
    if (p.barcodeCount > kMaxBarcodes)
        r.fail(top, QStringLiteral("more than %1 barcodes").arg(kMaxBarcodes));

    const QString bcWhere = QStringLiteral("barcodes");
    // The object is required only when some item is a barcode. Without barcodes it may be left
    // out, and its contents are not looked at if it is there.
    const QJsonObject bc = r.object(root, top, "barcodes", p.barcodeCount > 0);
    if (p.barcodeCount > 0 && r.ok()) {
        // The fallback of -1 lets a missing scheme be told from "serial", which is 0. The enum
        // briefly holds -1, but the fault set just below keeps such a plug-in from being returned.
        p.barcodes.scheme = static_cast<BarcodeScheme>(
            r.choice(bc, bcWhere, "scheme", {"serial", "routeAndTrip"}, -1));
        if (static_cast<int>(p.barcodes.scheme) < 0)
            r.fail(bcWhere, QStringLiteral("\"scheme\" is missing"));
        p.barcodes.routeMax = r.integer(bc, bcWhere, "routeMax", 1, 999);
        p.barcodes.stopMin = r.integer(bc, bcWhere, "stopMin", 0, 999);
        // stopMin is the lower limit here, so the range cannot be reversed: after a stopMin of
        // 100, a stopMax of 50 is refused.
        p.barcodes.stopMax = r.integer(bc, bcWhere, "stopMax", p.barcodes.stopMin, 999);
        p.barcodes.trip = r.integer(bc, bcWhere, "trip", 0, 1, 0);
    }

    if (!r.ok()) return {std::nullopt, r.error};
    return {std::move(p), QString()};
}

}  // namespace seiriken
