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
    setAttribute(Qt::WA_OpaquePaintEvent);
    resizeImage(TicketPreviewArea::kPictureWidth, TicketPreviewArea::kPictureHeight);
}

void PreviewPicture::resizeImage(int width, int height) {
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image_.fill(Qt::white);
    setFixedSize(image_.size());
    update();
}

void PreviewPicture::showAs(QSize size) {
    setFixedSize(size);
    update();
}

void PreviewPicture::clear() {
    image_.fill(Qt::white);
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*) {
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
    if (event->button() == Qt::RightButton && event->buttons() == Qt::RightButton)
        emit rightButtonDown(event->globalPosition().toPoint());
}

TicketPreviewArea::TicketPreviewArea(TicketPreviewAreaPorts ports, QWidget* parent)
    : QWidget(parent), p_(std::move(ports)) {
    setObjectName(QStringLiteral("TicketPreviewArea"));
    heading = new QLabel(QStringLiteral("整理券プレビュー"), this);
    heading->setObjectName(QStringLiteral("Label4"));
    heading->move(5, 9);
    QPalette white = heading->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(white);
    heading->adjustSize();

    picture = new PreviewPicture(this);
    picture->move(kPictureLeft, kPictureTop);
    connect(picture, &PreviewPicture::rightButtonDown, this, &TicketPreviewArea::onPreviewPressed);

    companies = new QComboBox(this);
    companies->setObjectName(QStringLiteral("Combo1"));
    companies->setGeometry(TicketPreviewLayout::kCompanyLeft, kCompanyTop,
                           TicketPreviewLayout::kCompanyWidth, kCompanyHeight);
    companies->setAccessibleName(QStringLiteral("社名"));

    menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MnuHide"));
    copyAction = menu->addAction(QStringLiteral("コピー(&C)"));
    copyAction->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(copyAction, &QAction::triggered, this, &TicketPreviewArea::onCopyChosen);
    saveAction = menu->addAction(QStringLiteral("画像として保存(&S)..."));
    saveAction->setObjectName(QStringLiteral("MnuHideSave"));
    connect(saveAction, &QAction::triggered, this, &TicketPreviewArea::saveAsImage);

    setFixedWidth(kWidth);
}

void TicketPreviewArea::clearPreview() { picture->clear(); }

void TicketPreviewArea::drawTicket(const QString& plugin, const SeirikenValues& values) {
    SeirikenValues v = values;
    v.company = company();
    p_.library.draw(plugin, picture->image(), v);
    picture->update();
}

int16_t TicketPreviewArea::company() const {
    return static_cast<int16_t>(companies->currentIndex());
}

void TicketPreviewArea::resizePicture(int width, int height) {
    picture->resizeImage(width, height);
    layoutParts();
}

QSize TicketPreviewArea::pictureRoom() const { return TicketPreviewLayout::pictureRoom(size()); }

void TicketPreviewArea::layoutParts() {
    const TicketPreviewLayout::Parts parts =
        TicketPreviewLayout::place(picture->image().size(), size());
    picture->showAs(parts.picture.size());
    companies->setGeometry(parts.companies);
}

void TicketPreviewArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

// Not blocking: the menu stays open while the program runs on.
void TicketPreviewArea::onPreviewPressed(QPoint globalPos) { menu->popup(globalPos); }

void TicketPreviewArea::onCopyChosen() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture->image());
}

void TicketPreviewArea::saveAsImage() {
    if (!p_.askSavePath) return;
    QString path = p_.askSavePath(window());
    if (path.isEmpty()) return;
    path = TicketPreviewLayout::pngPath(path);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture->image().save(&buffer, "PNG") ||
        FileReplacer::writeWhole(path, png) != FileReplacer::Error::None)
        p_.messages.show(window(), QStringLiteral("画像を保存できませんでした：\n") + path,
                         QString(), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Error);
}
