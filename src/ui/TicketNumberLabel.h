#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

class QPainter;
class QWidget;

// A ticket-number label above a board cell: centred text on a transparent
// background, its typeface named as the board names it (see BoardFaces).
// The board paints it itself; it has no widget of its own.
class TicketNumberLabel {
  public:
    TicketNumberLabel(QWidget& board, QString name);

    const QString& objectName() const { return name_; }
    const QString& text() const { return text_; }
    void setText(const QString& text);

    const QString& fontName() const { return fontName_; }
    void setFontName(const QString& windowsFace);
    double fontSize() const { return fontSize_; }
    void setFontSize(double points);
    bool fontBold() const { return fontBold_; }
    void setFontBold(bool bold);
    // 0x00BBGGRR
    uint32_t foreColor() const { return foreColor_; }
    void setForeColor(uint32_t colour);
    // The face the text is drawn in, at the zoom.
    const QFont& font() const { return font_; }

    // Where it stands in the board's pixels.
    const QRect& geometry() const { return geometry_; }
    void setGeometry(const QRect& place);
    bool isHidden() const { return hidden_; }
    void setVisible(bool visible);
    void hide() { setVisible(false); }

    // Text laid out at zoom times its point size.
    void setZoom(double zoom);

    // A number drawn in half-width digits of one height, close together, in
    // a condensed face (the board's look); the text itself is unchanged.
    // Texts other than numbers are drawn as they are.
    bool compactNumerals() const { return compactNumerals_; }
    void setCompactNumerals(bool compact);
    // The digits drawn for a text in compact numerals; empty for a text that
    // is not a number.
    static QString compactDigits(const QString& text);

    // Draws the text in its place (nothing when hidden).
    void paint(QPainter& painter) const;

  private:
    void applyFont();
    void repaint() const;

    QWidget& board_;
    QString name_;
    QString text_;
    QString fontName_ = QStringLiteral("K_NumC1");
    double fontSize_ = 12.0;
    bool fontBold_ = true;
    uint32_t foreColor_ = 0xFFFFFF;
    double zoom_ = 1.0;
    bool compactNumerals_ = false;
    QFont font_;
    QRect geometry_;
    bool hidden_ = false;
};
