/*
 * Builds the controls of two option frames and ties them to the options, so that a choice is
 * stored through the bindings or the press handlers. A picked plug-in file is read into a
 * TicketPluginInfo record, which then feeds two places: the lists on this page and the preview's
 * picture size and companies. loadPlugin() does both, while setPreviewPlugin() and showPluginOf()
 * each do one half. A file that can't be read stops the work before either place is touched.
 */
#include "ui/TicketOptionsPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "platform/Ports.h"
#include "platform/dialogs/DateDialog.h"
#include "platform/seiriken/SeirikenLibrary.h"
#include "ui/OptionBinders.h"

namespace {

QLabel* label(QWidget* parent, const QString& text, QRect where) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text, QRect where) {
    QLabel* l = label(parent, text, where);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The accessible name is for captions such as "..." that tell a screen reader nothing; without one
// the caption serves.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect where,
                    const QString& accessibleName = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(where);
    if (!accessibleName.isEmpty()) b->setAccessibleName(accessibleName);
    return b;
}

QString yesNo(bool yes) { return yes ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"); }

}  // namespace

// The controls are children of the frames, which delete them; the page keeps plain pointers and
// must not be used after the frames are gone. p_ is set before the frames are built, because the
// builders bind controls to p_.options.
TicketOptionsPage::TicketOptionsPage(QGroupBox& frame10, QGroupBox& frame7, TicketPagePorts ports,
                                     QObject* parent)
    : QObject(parent), p_(std::move(ports)), frame10_(&frame10) {
    buildPluginFrame(frame10);
    buildDateFrame(frame7);
}

void TicketOptionsPage::buildPluginFrame(QGroupBox& f) {
    const QLabel* pluginLabel =
        namedLabel(&f, "Label2",
                   QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、"
                                  "何も入れないでください）："),
                   {10, 20, 490, 16});
    // The path is chosen with the buttons, so that it is always one the host has checked.
    auto* path = new QLineEdit(&f);
    path->setGeometry(10, 38, 436, 22);
    path->setReadOnly(true);
    opt::bindLineEdit(*path, p_.options, opt::ticketPlugin);
    // The label is not a buddy of the field, so its text is handed over as the accessible name;
    // the list and the comment box below get theirs the same way.
    path->setAccessibleName(pluginLabel->text());
    connect(button(&f, "Command1", QStringLiteral("..."), {450, 38, 26, 22},
                   QStringLiteral("プラグインの選択")),
            &QPushButton::clicked, this, [this] { onPickPluginPressed(); });
    // Marlett's "r" is a cross; without that face the cross itself stands in.
    connect(button(&f, "Command11", QStringLiteral("×"), {478, 38, 24, 22},
                   QStringLiteral("プラグインの解除")),
            &QPushButton::clicked, this, [this] { onClearPluginPressed(); });

    const QLabel* propertiesLabel = namedLabel(
        &f, "Label11", QStringLiteral("上記プラグインのプロパティ："), {10, 66, 240, 16});
    properties_ = new QListWidget(&f);
    properties_->setObjectName(QStringLiteral("List1"));
    properties_->setGeometry(10, 84, 240, 84);
    properties_->setAccessibleName(propertiesLabel->text());
    // A line longer than the list scrolls; its tooltip holds it whole.
    properties_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QLabel* commentLabel =
        namedLabel(&f, "Label13", QStringLiteral("上記プラグインの特記事項："), {258, 66, 244, 16});
    comment_ = new QPlainTextEdit(&f);
    comment_->setObjectName(QStringLiteral("txtPlginComment"));
    comment_->setGeometry(258, 84, 244, 84);
    comment_->setReadOnly(true);
    comment_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comment_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #C0C0C0; }"));
    comment_->setAccessibleName(commentLabel->text());
}

void TicketOptionsPage::buildDateFrame(QGroupBox& f) {
    static const char* const kCaptions[3] = {
        "システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）",
        "システムの日付を使用（系統設定した時点の日付を保持）", "右記の日付に固定"};
    // The places leave room for other controls. The second button ends at y 55, where the note
    // starts, and the note's 24 pixels end at 79, just above the third button at 80. That button
    // ends at x 140, so the fixed date at 144 and its picker at 240 fit on the same row.
    static const QRect kPlaces[3] = {{10, 18, 490, 18}, {10, 37, 490, 18}, {10, 80, 130, 18}};
    std::array<QRadioButton*, 3> dates{};
    for (size_t i = 0; i < 3; ++i) {
        dates[i] = new QRadioButton(QString::fromUtf8(kCaptions[i]), &f);
        dates[i]->setGeometry(kPlaces[i]);
    }
    // Each button stands for one TicketDate value, so the pairs must follow the order of
    // kCaptions.
    opt::bindChoice(p_.options, opt::ticketDate,
                    {{dates[0], opt::TicketDate::Today},
                     {dates[1], opt::TicketDate::OfRoute},
                     {dates[2], opt::TicketDate::Fixed}},
                    new QButtonGroup(&f));
    QLabel* note =
        namedLabel(&f, "Label14",
                   QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統"
                                  "設定するまで整理券の日付変更を行いません。"),
                   {28, 55, 474, 24});
    // The note is too long for one line of 474 pixels; wrapping and a font at 0.8 of the size fit
    // it into its low box.
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    note->setFont(small);
    auto* fixedDate = new QLabel(&f);
    fixedDate->setGeometry(144, 79, 90, 20);
    fixedDate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    fixedDate->setAlignment(Qt::AlignCenter);
    opt::bindLabel(*fixedDate, p_.options, opt::ticketFixedDate);
    connect(button(&f, "Command7", QStringLiteral("日付選択..."), {240, 78, 90, 22}),
            &QPushButton::clicked, this, [this] { onPickDatePressed(); });
}

// The page is no widget itself, so pickers and messages take the window that holds the frame as
// their owner.
QWidget* TicketOptionsPage::owner() const { return frame10_->window(); }

// Flags count as yes only when they are exactly 1. A plug-in without barcodes gives six lines; one
// with them gives ten, as the four barcode lines go in before the company line.
QStringList TicketOptionsPage::propertyLines(const TicketPluginInfo& info) {
    QStringList lines = {QStringLiteral("日付の印字 ") + yesNo(info.printsDate == 1),
                         QStringLiteral("時刻の印字 ") + yesNo(info.printsTime == 1),
                         QStringLiteral("系統番号の印字 ") + yesNo(info.printsRouteNumber == 1),
                         QStringLiteral("停名の印字 ") + yesNo(info.printsStopName == 1),
                         QStringLiteral("バーコード印字 ") + yesNo(info.printsBarcodes == 1)};
    if (info.printsBarcodes == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.barcodeCount)
              << QStringLiteral("バーコード系統方式 ") +
                     (info.barcodeScheme == 1 ? QStringLiteral("---> 連番式")
                                              : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info.routeMax)
              << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.stopMin) +
                     QStringLiteral(" ～ ") + QString::number(info.stopMax);
    }
    lines << QStringLiteral("社名切り替え:") + yesNo(info.companyCount > 0);
    return lines;
}

namespace {
// False for an empty name, without asking the library, and for a file the library refuses with 0.
// The callers use info only after true.
bool readPlugin(SeirikenLibrary& library, const QString& file, TicketPluginInfo& info) {
    return !file.isEmpty() && library.readInfo(file, info) != 0;
}
// Does not empty the company list first; a caller that replaces one plug-in with another has to do
// that, as onPickPluginPressed() does.
void givePreview(SeirikenLibrary& library, PluginPreviewTarget& preview, const QString& file,
                 const TicketPluginInfo& info) {
    preview.resizePicture(info.previewWidth, info.previewHeight);
    if (info.companyCount > 0) library.addCompanies(file, preview.companyList());
}
}  // namespace

// The read comes first, so a refused file returns 0 with page and preview as they were.
int32_t TicketOptionsPage::loadPlugin(const QString& fileName) {
    TicketPluginInfo info;
    if (!readPlugin(p_.library, fileName, info)) return 0;
    showProperties(fileName, info);
    givePreview(p_.library, p_.preview, fileName, info);
    return 2;
}

int32_t TicketOptionsPage::setPreviewPlugin(SeirikenLibrary& library, PluginPreviewTarget& preview,
                                            const QString& fileName) {
    TicketPluginInfo info;
    if (!readPlugin(library, fileName, info)) return 0;
    givePreview(library, preview, fileName, info);
    return 2;
}

// Leaves the preview alone, so its companies are not added a second time. If the file can't be
// read, the page keeps what it shows.
void TicketOptionsPage::showPluginOf(const QString& fileName) {
    TicketPluginInfo info;
    if (readPlugin(p_.library, fileName, info)) showProperties(fileName, info);
}

void TicketOptionsPage::showProperties(const QString& fileName, const TicketPluginInfo& info) {
    p_.library.fillNotes(fileName, *comment_);
    properties_->clear();
    for (const QString& line : propertyLines(info)) {
        auto* item = new QListWidgetItem(line, properties_);
        item->setToolTip(line);
    }
}

void TicketOptionsPage::onPickPluginPressed() {
    QString path;
    // Without a chooseFile function the path stays empty, which counts as a cancel. The filter is
    // a description and a pattern, each ended by a null character, with one more null to close the
    // list.
    if (p_.chooseFile)
        path = p_.chooseFile(owner(), 0,
                             QStringLiteral("整理券プラグイン(*.4SP)") + QChar(0) +
                                 QStringLiteral("*.4SP") + QChar(0) + QChar(0),
                             QString(), QStringLiteral("プラグインの選択"));
    // A cancel is no choice: the plug-in in use keeps its companies.
    if (path.isEmpty()) return;
    QComboBox& companies = p_.preview.companyList();
    // The companies are saved and cleared before the load, because a successful load fills this
    // same list. The index has to be read before clear(), which resets it to -1.
    QStringList kept;
    for (int i = 0; i < companies.count(); ++i) kept << companies.itemText(i);
    const int keptIndex = companies.currentIndex();
    companies.clear();
    // The option is set only after the load has succeeded, so a refused file never replaces the
    // stored path.
    if (loadPlugin(path) != 0) {
        p_.options.set(opt::ticketPlugin, path);
        return;
    }
    // The old plug-in stays in use, and so do its companies.
    companies.addItems(kept);
    // Needed after addItems(), since filling an empty combo box selects its first item by itself.
    // An index of -1, from a list that was empty, is put back as well.
    companies.setCurrentIndex(keptIndex);
    p_.messages.show(owner(),
                     QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                     QStringLiteral("プラグインロードエラー"), MessageBoxes::Buttons::Ok,
                     MessageBoxes::Icon::Error);
}

void TicketOptionsPage::onClearPluginPressed() {
    p_.options.set(opt::ticketPlugin, QString());
    properties_->clear();
    comment_->clear();
}

// Month and day are padded to two digits and the year is left as it is: 2024, 3, 5 gives
// "2024/03/05".
QString TicketOptionsPage::fixedDateText(int year, int month, int day) {
    return QStringLiteral("%1/%2/%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

void TicketOptionsPage::onPickDatePressed() {
    SystemTime date;
    // On 0 the stored date stays; otherwise setting the option is enough, as the date label is
    // bound to it.
    if (p_.dates.pickDate(owner(), date) == 0) return;
    p_.options.set(opt::ticketFixedDate, fixedDateText(date.wYear, date.wMonth, date.wDay));
}
