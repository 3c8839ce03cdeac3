#pragma once

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "platform/seiriken/TicketBarcode.h"
#include "platform/seiriken/TicketPlugin.h"

class QPainter;
struct SeirikenValues;

namespace seiriken {

// The text a text item prints for the given values (prefix and suffix included).
QString itemText(const TicketPlugin& plugin, const TextItem& item, const SeirikenValues& values);

// A one-line text laid out once, drawn as QPainter::drawText(box, flags, text)
// draws it, without shaping it again: most of a ticket's texts are the same
// at every stop, and shaping was most of a ticket's cost.
class ShapedText {
  public:
    // The painter's font is the one the text is shaped with.
    ShapedText(const QString& text, const QPainter& painter);
    // False for text drawText breaks or rewrites (line breaks, tabs): draw that with drawText.
    bool isShaped() const { return layout_ != nullptr; }
    void draw(QPainter& painter, const QRectF& box, int flags) const;

  private:
    std::unique_ptr<QTextLayout> layout_;
};

// Draws tickets. Keeps the bars of recent barcodes, since a route prints the
// same few over and over.
class TicketRenderer {
  public:
    void draw(QPainter& painter, const TicketPlugin& plugin, const SeirikenValues& values);

  private:
    struct Text {
        double width = 0;  // as the fit test measures it
        std::shared_ptr<const ShapedText> shaped;
    };
    struct TextKey {
        QFont font;
        int dpi = 0;
        QString text;
        bool operator==(const TextKey&) const = default;
        friend size_t qHash(const TextKey& k, size_t seed = 0) {
            return qHashMulti(seed, k.font, k.dpi, k.text);
        }
    };

    const BarcodeBars& bars(Symbology symbology, const QString& digits);
    void drawText(QPainter& painter, const TextItem& item, const QString& text);
    static void drawIn(QPainter& painter, const Text& t, const QString& s, const QRectF& box,
                       int flags);
    const Text& text(QPainter& painter, const QFont& font, const QString& text);
    QHash<QString, BarcodeBars> bars_;
    QHash<TextKey, Text> texts_;
};

}  // namespace seiriken
