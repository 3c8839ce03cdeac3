#pragma once

#include <QWidget>

// The stop-name strip: a vertical LED dot-matrix that writes a text one
// character under the other and scrolls it when it is long.
// (First cut: the interface the board uses; drawing and scrolling follow.)
class ChimeiCtl_A : public QWidget {
    Q_OBJECT
public:
    explicit ChimeiCtl_A(QWidget* parent = nullptr);

    void SetChimei(const QString& text);
    const QString& text() const { return text_; }

private:
    QString text_;
};
