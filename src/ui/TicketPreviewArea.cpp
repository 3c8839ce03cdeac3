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
    Label4 = new QLabel(QStringLiteral("整理券プレビュー"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(5, 9);
    QPalette white = Label4->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label4->setPalette(white);
    Label4->adjustSize();

    picSeirikenPrev = new PreviewPicture(this);
    picSeirikenPrev->move(kPictureLeft, kPictureTop);
    connect(picSeirikenPrev, &PreviewPicture::rightButtonDown, this,
            &TicketPreviewArea::onPreviewPressed);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(TicketPreviewLayout::kCompanyLeft, kCompanyTop,
                        TicketPreviewLayout::kCompanyWidth, kCompanyHeight);
    Combo1->setAccessibleName(QStringLiteral("社名"));

    MnuHide = new QMenu(this);
    MnuHide->setObjectName(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    MnuHideCopy->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(MnuHideCopy, &QAction::triggered, this, &TicketPreviewArea::onHideCopyChosen);
    MnuHideSave = MnuHide->addAction(QStringLiteral("画像として保存(&S)..."));
    MnuHideSave->setObjectName(QStringLiteral("MnuHideSave"));
    connect(MnuHideSave, &QAction::triggered, this, &TicketPreviewArea::saveAsImage);

    setFixedWidth(kWidth);
}

void TicketPreviewArea::clearPreview() { picSeirikenPrev->clear(); }

void TicketPreviewArea::drawTicket(const QString& plugin, const SeirikenValues& values) {
    SeirikenValues v = values;
    v.company = company();
    p_.library.MN4_DrawSeiriken(plugin, picSeirikenPrev->image(), v);
    picSeirikenPrev->update();
}

int16_t TicketPreviewArea::company() const { return static_cast<int16_t>(Combo1->currentIndex()); }

void TicketPreviewArea::resizePicture(int width, int height) {
    picSeirikenPrev->resizeImage(width, height);
    layoutParts();
}

QSize TicketPreviewArea::pictureRoom() const { return TicketPreviewLayout::pictureRoom(size()); }

void TicketPreviewArea::layoutParts() {
    const TicketPreviewLayout::Parts parts =
        TicketPreviewLayout::place(picSeirikenPrev->image().size(), size());
    picSeirikenPrev->showAs(parts.picture.size());
    Combo1->setGeometry(parts.companies);
}

void TicketPreviewArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

// Not blocking: the menu stays open while the program runs on.
void TicketPreviewArea::onPreviewPressed(QPoint globalPos) { MnuHide->popup(globalPos); }

void TicketPreviewArea::onHideCopyChosen() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->image());
}

void TicketPreviewArea::saveAsImage() {
    if (!p_.askSavePath) return;
    QString path = p_.askSavePath(window());
    if (path.isEmpty()) return;
    path = TicketPreviewLayout::pngPath(path);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picSeirikenPrev->image().save(&buffer, "PNG") ||
        FileReplacer::writeWhole(path, png) != FileReplacer::Error::None)
        p_.messages.show(window(), QStringLiteral("画像を保存できませんでした：\n") + path,
                         QString(), MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Error);
}
