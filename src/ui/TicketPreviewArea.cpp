/*
 * Shows a ticket drawn by a plug-in and lets the operator copy it or save it as PNG. The drawn
 * image keeps its own size inside the picture widget, while layoutParts sets the size at which it
 * appears, so copying and saving take the unscaled pixels even when the view is scaled down. A
 * right press on the picture goes by signal to the area, which opens the menu leading to the
 * clipboard or the file. Resizing the area or the image ends in layoutParts, which places picture
 * and company list together.
 */
#include "ui/TicketPreviewArea.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/FileReplacer.h"
#include "platform/Ports.h"

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picSeirikenPrev"));
    // Qt does not clear the background for this widget, so both branches of paintEvent have to
    // cover it completely.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resizeImage(TicketPreviewArea::kPictureWidth, TicketPreviewArea::kPictureHeight);
}

// Drops the old drawing. The image is at least 1 x 1, because a QImage with a zero side is null
// and cannot be painted on.
void PreviewPicture::resizeImage(int width, int height) {
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image_.fill(Qt::white);
    blank_ = true;
    setFixedSize(image_.size());
    update();
}

// Counts as drawn from here on, so the next clear() really wipes it. update() only queues the
// paint, so what the caller draws straight after the return is already in the image when it is
// shown.
QImage& PreviewPicture::canvas() {
    blank_ = false;
    update();
    return image_;
}

void PreviewPicture::showAs(QSize size) {
    setFixedSize(size);
    update();
}

void PreviewPicture::clear() {
    if (blank_) return;
    image_.fill(Qt::white);
    blank_ = true;
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*) {
    emit painted();
    QPainter painter(this);
    if (size() == image_.size()) {
        painter.drawImage(0, 0, image_);
        return;
    }
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

void PreviewPicture::mousePressEvent(QMouseEvent* event) {
    // buttons() holds all buttons now down, this one included: a right press while the left is
    // held does not count.
    if (event->button() == Qt::RightButton && event->buttons() == Qt::RightButton)
        emit rightButtonDown(event->globalPosition().toPoint());
}

TicketPreviewArea::TicketPreviewArea(TicketPreviewAreaPorts ports, QWidget* parent)
    : QWidget(parent), p_(std::move(ports)) {
    setObjectName(QStringLiteral("TicketPreviewArea"));
    heading_ = new QLabel(QStringLiteral("整理券プレビュー"), this);
    heading_->setObjectName(QStringLiteral("Label4"));
    heading_->move(5, 9);
    QPalette white = heading_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    heading_->setPalette(white);
    heading_->adjustSize();

    picture_ = new PreviewPicture(this);
    picture_->move(kPictureLeft, kPictureTop);
    connect(picture_, &PreviewPicture::rightButtonDown, this, &TicketPreviewArea::onPreviewPressed);
    if (settle_.wanted())
        connect(picture_, &PreviewPicture::painted, this, [this] { settle_.schedule(); });

    companies_ = new QComboBox(this);
    companies_->setObjectName(QStringLiteral("Combo1"));
    companies_->setGeometry(TicketPreviewLayout::kCompanyLeft, kCompanyTop,
                            TicketPreviewLayout::kCompanyWidth, kCompanyHeight);
    companies_->setAccessibleName(QStringLiteral("社名"));

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("MnuHide"));
    copyAction_ = menu_->addAction(QStringLiteral("コピー(&C)"));
    copyAction_->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(copyAction_, &QAction::triggered, this, &TicketPreviewArea::onCopyChosen);
    saveAction_ = menu_->addAction(QStringLiteral("画像として保存(&S)..."));
    saveAction_->setObjectName(QStringLiteral("MnuHideSave"));
    connect(saveAction_, &QAction::triggered, this, &TicketPreviewArea::saveAsImage);

    setFixedWidth(kWidth);
}

void TicketPreviewArea::clearPreview() { picture_->clear(); }

void TicketPreviewArea::drawTicket(const QString& plugin, const SeirikenValues& values) {
    SeirikenValues v = values;
    // The list here decides the company; whatever the caller put in the values is replaced, in the
    // copy only.
    v.company = company();
    p_.library.draw(plugin, picture_->canvas(), v);
}

int16_t TicketPreviewArea::company() const {
    return static_cast<int16_t>(companies_->currentIndex());
}

void TicketPreviewArea::resizePicture(int width, int height) {
    // This also sets the widget to the full image size, so the layout has to follow to scale it
    // down again where room is short.
    picture_->resizeImage(width, height);
    layoutParts();
}

QSize TicketPreviewArea::pictureRoom() const { return TicketPreviewLayout::pictureRoom(size()); }

// Starts from the image's own size, not the size last shown, so a picture once scaled down grows
// back when the area does.
void TicketPreviewArea::layoutParts() {
    const TicketPreviewLayout::Parts parts =
        TicketPreviewLayout::place(picture_->image().size(), size());
    picture_->showAs(parts.picture.size());
    companies_->setGeometry(parts.companies);
}

void TicketPreviewArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

// Not blocking: the menu stays open while the program runs on.
void TicketPreviewArea::onPreviewPressed(QPoint globalPos) { menu_->popup(globalPos); }

void TicketPreviewArea::onCopyChosen() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture_->image());
}

void TicketPreviewArea::saveAsImage() {
    if (!p_.askSavePath) return;
    QString path = p_.askSavePath(window());
    if (path.isEmpty()) return;
    path = TicketPreviewLayout::pngPath(path);
    // The PNG is encoded in memory first: if that fails, writeWhole is not reached and the file
    // stays untouched. One message covers both failures.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture_->image().save(&buffer, "PNG") ||
        FileReplacer::writeWhole(path, png) != FileReplacer::Error::None)
        p_.messages.show(window(), QStringLiteral("画像を保存できませんでした：\n") + path,
                         QString(), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Error);
}
