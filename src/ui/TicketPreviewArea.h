#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "core/TicketPreviewLayout.h"
#include "platform/TicketValues.h"
#include "platform/seiriken/SeirikenLibrary.h"
#include "ui/IdlePixelRepaint.h"
#include "ui/PluginPreviewTarget.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class MessageBoxes;

// The ticket picture: a persistent image, shown as drawn, or scaled down
// when the area cannot hold it whole. A press of exactly the right button asks
// for the menu.
class PreviewPicture : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPicture(QWidget* parent = nullptr);
    const QImage& image() const { return image_; }
    // The image to draw the ticket on; the picture shows it at the next paint.
    QImage& canvas();
    void resizeImage(int width, int height);
    // A picture already blank is left alone: a board update clears it at every
    // stop, also with the preview off, and a repaint there costs the panel a flush.
    void clear();
    // Shown at this size: as drawn, or scaled down.
    void showAs(QSize size);

  signals:
    void rightButtonDown(QPoint globalPos);
    void painted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage image_;
    bool blank_ = true;
};

struct TicketPreviewAreaPorts {
    SeirikenLibrary& library;
    MessageBoxes& messages;
    // Where to save the picture as PNG; empty when the operator cancels.
    std::function<QString(QWidget* owner)> askSavePath = {};
};

// The preview area of the control panel: heading, ticket picture, company
// list and the picture's pop-up menu. Its place is the strip that opens to the
// right of the designed panel; positions are relative to that strip.
class TicketPreviewArea : public QWidget, public PluginPreviewTarget {
    Q_OBJECT
  public:
    static constexpr int kWidth = TicketPreviewLayout::kWidth;
    static constexpr int kPictureWidth = TicketPreviewLayout::kPictureWidth;
    static constexpr int kPictureHeight = TicketPreviewLayout::kPictureHeight;
    static constexpr int kPictureLeft = TicketPreviewLayout::kPictureLeft;
    static constexpr int kPictureTop = TicketPreviewLayout::kPictureTop;
    static constexpr int kCompanyTop = TicketPreviewLayout::kCompanyTop;
    static constexpr int kCompanyHeight = TicketPreviewLayout::kCompanyHeight;

    explicit TicketPreviewArea(TicketPreviewAreaPorts ports, QWidget* parent = nullptr);

    void clearPreview();
    // Draws the plug-in's ticket with the company chosen here and shows it.
    void drawTicket(const QString& plugin, const SeirikenValues& values);
    // The selected company's position, -1 when none is selected.
    int16_t company() const;
    void resizePicture(int width, int height) override;
    QComboBox& companyList() override { return *companies_; }
    // Where the picture may go: the area's width, and its height above the company list.
    QSize pictureRoom() const;

    void onPreviewPressed(QPoint globalPos);
    void onCopyChosen();
    void saveAsImage();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The picture, then the company list below it, never over it.
    void layoutParts();

    TicketPreviewAreaPorts p_;
    QLabel* heading_ = nullptr;
    PreviewPicture* picture_ = nullptr;
    QComboBox* companies_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    // After each ticket's paint, so that the next one (at the next stop)
    // finds no wait for the display server: a pixel by the top left corner,
    // which no part covers.
    IdlePixelRepaint settle_{*this, [] { return QRect(1, 1, 1, 1); }};
};
