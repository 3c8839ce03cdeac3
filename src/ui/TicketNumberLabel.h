#pragma once

#include <QLabel>
#include <cstdint>

// A ticket-number label above a board cell: centred text on a transparent
// background, its typeface named as the board names it (see BoardFaces).
class TicketNumberLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TicketNumberLabel(QWidget* parent = nullptr);

    const QString& FontName() const { return fontName_; }
    void setFontName(const QString& windowsFace);
    double FontSize() const { return fontSize_; }
    void setFontSize(double points);
    bool FontBold() const { return fontBold_; }
    void setFontBold(bool bold);
    // 0x00BBGGRR
    uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(uint32_t colour);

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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyFont();

    QString fontName_ = QStringLiteral("K_NumC1");
    double fontSize_ = 12.0;
    bool fontBold_ = true;
    uint32_t foreColor_ = 0xFFFFFF;
    double zoom_ = 1.0;
    bool compactNumerals_ = false;
};
