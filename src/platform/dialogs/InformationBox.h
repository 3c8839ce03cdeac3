#pragma once

#include <QDialog>

class QLabel;

// The information box of the helper library: a text and an OK button.
class InformationBox : public QDialog {
    Q_OBJECT
  public:
    InformationBox(QWidget* owner, int kind, const QString& text);

    // The text as shown: CR LF line ends become plain line breaks.
    static QString shownText(const QString& text);
    QLabel* textLabel() const { return text_; }

  private:
    QLabel* text_;
};
