/*
 * Leads the operator from a transit feed to the fare files of one route: openFeed() lists the
 * routes, choosing one lists its trips, and importChosen() converts the chosen trip and writes the
 * files. Each step runs on a worker thread through start(). A job works on the worker without
 * touching widgets and returns a function that start() runs on the GUI thread to show the result.
 * Inputs are disabled meanwhile, and cancel_ is how the GUI asks the worker to stop. Each job
 * opens the feed again, so no open feed is shared between threads.
 */
#include "ui/RouteImportDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/FareFile.h"
#include "core/OptionKeys.h"
#include "core/OptionsModel.h"
#include "gtfs/ToolText.h"
#include "platform/Ports.h"

namespace {
constexpr int kMaxRouteNo = 99999;  // five route digits on the panel
constexpr int kIdRole = Qt::UserRole;

// Both dialogs return an empty string when cancelled, which the callers take as "leave everything
// as it is".
QString pickWithFileDialog(QWidget* owner, bool folder) {
    if (folder)
        return QFileDialog::getExistingDirectory(owner,
                                                 QStringLiteral("GTFS フィードのフォルダーを選択"));
    return QFileDialog::getOpenFileName(
        owner, QStringLiteral("GTFS フィードを選択"), QString(),
        QStringLiteral("GTFS フィード (*.zip);;すべてのファイル (*)"));
}

QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headings) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderLabels(headings);
    tree->setRootIsDecorated(false);
    // Spares the view from measuring each row, which matters for feeds with many routes. It
    // requires all rows to have the same height.
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return tree;
}
}  // namespace

RouteImportDialog::RouteImportDialog(Ports ports, QWidget* parent)
    : QDialog(parent), p_(std::move(ports)) {
    ToolText::setJapanese(true);
    // A caller may supply its own picker; the standard file dialogs are only the fallback.
    if (!p_.pickFeed) p_.pickFeed = &pickWithFileDialog;
    setObjectName(QStringLiteral("routeImportDialog"));
    setWindowTitle(QStringLiteral("路線データの取り込み"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* feedRow = new QHBoxLayout;
    auto* feedLabel = new QLabel(QStringLiteral("フィード（GTFS-JP）："), this);
    feedPath_ = new QLineEdit(this);
    feedPath_->setObjectName(QStringLiteral("feedPath"));
    feedLabel->setBuddy(feedPath_);
    openZip_ = new QPushButton(QStringLiteral("zip ファイル..."), this);
    openZip_->setObjectName(QStringLiteral("openZip"));
    openFolder_ = new QPushButton(QStringLiteral("フォルダー..."), this);
    openFolder_->setObjectName(QStringLiteral("openFolder"));
    readFeed_ = new QPushButton(QStringLiteral("読み込む"), this);
    readFeed_->setObjectName(QStringLiteral("readFeed"));
    feedRow->addWidget(feedLabel);
    feedRow->addWidget(feedPath_, 1);
    feedRow->addWidget(openZip_);
    feedRow->addWidget(openFolder_);
    feedRow->addWidget(readFeed_);

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("絞り込み："), this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("routeFilter"));
    filter_->setPlaceholderText(QStringLiteral("系統・路線名・事業者の一部"));
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);

    routes_ =
        list(this, "routeList",
             {QStringLiteral("系統"), QStringLiteral("路線名"), QStringLiteral("事業者"),
              QStringLiteral("便数"), QStringLiteral("停留所数"), QStringLiteral("route_id")});
    routes_->setAccessibleName(QStringLiteral("路線"));
    trips_ = list(this, "tripList",
                  {QStringLiteral("方向"), QStringLiteral("行先"), QStringLiteral("始発"),
                   QStringLiteral("終着"), QStringLiteral("発車"), QStringLiteral("停留所数"),
                   QStringLiteral("trip_id")});
    trips_->setAccessibleName(QStringLiteral("便"));

    auto* options = new QGridLayout;
    auto* numberLabel = new QLabel(QStringLiteral("登録する系統番号："), this);
    routeNo_ = new QSpinBox(this);
    routeNo_->setObjectName(QStringLiteral("routeNumber"));
    // The spin box forces any value set later into this range, so importChosen() needs no check of
    // its own.
    routeNo_->setRange(1, kMaxRouteNo);
    numberLabel->setBuddy(routeNo_);
    tape_ = new QCheckBox(QStringLiteral("放送用データと読み（readings.csv）も作る"), this);
    tape_->setObjectName(QStringLiteral("importTape"));
    tape_->setChecked(true);
    timetable_ = new QCheckBox(QStringLiteral("時刻表（系統番号tt.csv）も作る"), this);
    timetable_->setObjectName(QStringLiteral("importTimetable"));
    timetable_->setChecked(true);
    options->addWidget(numberLabel, 0, 0);
    options->addWidget(routeNo_, 0, 1);
    options->addWidget(tape_, 0, 2);
    options->addWidget(timetable_, 0, 3);
    options->setColumnStretch(4, 1);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_ =
        new QLabel(QStringLiteral("フィード（zip ファイルかフォルダー）を選んでください。"), this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setReadOnly(true);
    notes_->setMaximumHeight(72);
    notes_->setAccessibleName(QStringLiteral("注意"));
    notes_->hide();

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("buttons"));
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("取り込む"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Stays off until a trip is chosen; the trip list's handler and setBusy() turn it on.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(feedRow);
    layout->addLayout(filterRow);
    layout->addWidget(new QLabel(QStringLiteral("路線："), this));
    layout->addWidget(routes_, 3);
    layout->addWidget(
        new QLabel(QStringLiteral("便（方向・行先ごと。停留所の並びはこの便のもの）："), this));
    layout->addWidget(trips_, 2);
    layout->addLayout(options);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addWidget(notes_);
    layout->addWidget(buttons_);
    resize(760, 620);

    connect(openZip_, &QPushButton::clicked, this, [this] {
        const QString path = p_.pickFeed(this, false);
        if (!path.isEmpty()) openFeed(path);
    });
    connect(openFolder_, &QPushButton::clicked, this, [this] {
        const QString path = p_.pickFeed(this, true);
        if (!path.isEmpty()) openFeed(path);
    });
    connect(readFeed_, &QPushButton::clicked, this,
            [this] { openFeed(feedPath_->text().trimmed()); });
    connect(feedPath_, &QLineEdit::returnPressed, readFeed_, &QPushButton::click);
    connect(filter_, &QLineEdit::textChanged, this, [this] { filterRoutes(); });
    // Also fires when the list is cleared, with no current item. routeChosen() then only empties
    // the trip list.
    connect(routes_, &QTreeWidget::currentItemChanged, this, [this] { routeChosen(); });
    connect(trips_, &QTreeWidget::currentItemChanged, this, [this] {
        // Clearing the trips ends up here too and turns the button off again.
        buttons_->button(QDialogButtonBox::Ok)->setEnabled(!busy() && !chosenTrip().isEmpty());
    });
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { importChosen(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, &RouteImportDialog::reject);
}

// The worker reports back through this object, so it must have ended before the members go. wait()
// blocks until the job next asks for progress and sees cancel_, or finishes. Calls still queued
// for this object are dropped with it.
RouteImportDialog::~RouteImportDialog() {
    if (worker_) {
        cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

// Suggests the number to register. A short name that is a number from 1 to 99999 is used as it is,
// even if a fare file exists: "12" gives 12. For others, such as "急行", "0" or "100000", it is the
// lowest number without a fare file in the folder. If all are taken it is 1; importChosen() asks
// before it overwrites.
int RouteImportDialog::routeNumberFor(const QString& shortName, const QString& fareFolder) {
    bool ok = false;
    const int n = shortName.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= kMaxRouteNo) return n;
    for (int k = 1; k <= kMaxRouteNo; ++k)
        if (!QFileInfo::exists(FareFile::path(fareFolder, QString::number(k)))) return k;
    return 1;
}

// Escape and the window's close button come through here as well, so the dialog does not close
// under a running job. It can be closed once the finished handler in start() has cleared worker_.
void RouteImportDialog::reject() {
    // Cancel stops the reading first; a second press closes.
    if (worker_) {
        cancel_ = true;
        status_->setText(QStringLiteral("取り消しています..."));
        return;
    }
    QDialog::reject();
}

// Runs one job at a time; callers check busy() first, because worker_ holds a single thread. The
// job must capture all it needs by value, since it runs after the caller has returned.
void RouteImportDialog::start(const QString& what, Job job) {
    // Reset before the thread exists, or a cancel left from the last job would stop this one at
    // once.
    cancel_ = false;
    progress_->setValue(0);
    status_->setText(what);
    notes_->clear();
    notes_->hide();
    setBusy(true);
    // Carries the job's result from the worker to the GUI thread. It is shared because both
    // lambdas outlive this call. It needs no lock: the worker writes it before it finishes, and
    // the GUI reads it only after that.
    auto done = std::make_shared<std::function<void()>>();
    // Called on the worker thread. The bar belongs to the GUI thread, so its update is queued
    // there, while the answer comes back at once: false tells the reader to stop.
    const Gtfs::Progress progress = [this](int percent) {
        QMetaObject::invokeMethod(
            this, [this, percent] { progress_->setValue(percent); }, Qt::QueuedConnection);
        return !cancel_.load();
    };
    worker_ = QThread::create([job, done, progress] { *done = job(progress); });
    // With this object as the context, the handler runs on the GUI thread although the worker
    // emits the signal.
    connect(worker_, &QThread::finished, this, [this, done] {
        worker_->deleteLater();
        // Cleared before the result is shown, for two reasons: the functions that show it may
        // start the next job, whose thread must not be overwritten here, and reject() must be able
        // to close the dialog again.
        worker_ = nullptr;
        setBusy(false);
        progress_->setValue(100);
        // Empty if the job returned no function; calling it then would throw.
        if (*done) (*done)();
    });
    worker_->start();
}

// Locks the inputs while a job runs, so that the lists and the path cannot change under it. Cancel
// stays enabled, as it is the way to stop the job. The import button comes back only if a trip is
// chosen.
void RouteImportDialog::setBusy(bool busy) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{feedPath_, openZip_, openFolder_, readFeed_, filter_,
                                         routes_, trips_, routeNo_, tape_, timetable_})
        w->setEnabled(!busy);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!busy && !chosenTrip().isEmpty());
    if (busy) progress_->setValue(0);
}

// A job that opens the feed and reads it with `read`; its result is shown by
// `show` on the GUI thread (a feed that cannot be opened gives the error).
template <typename Result, typename Read>
RouteImportDialog::Job RouteImportDialog::reading(const QString& path, Read read,
                                                  void (RouteImportDialog::*show)(const Result&)) {
    // Runs on the worker. The feed is opened and closed within the job, and this is only passed on
    // to the function returned for the GUI thread.
    return [this, path, read, show](const Gtfs::Progress& progress) {
        QString error;
        const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, &error);
        Result result;
        if (!feed)
            result.error = error;
        else
            result = read(*feed, progress);
        // The result is copied into the function, since the local one is gone by the time the GUI
        // thread calls it.
        return std::function<void()>([this, result, show] { (this->*show)(result); });
    };
}

// Writes the status for a reading that did not succeed and returns true, so the caller stops
// before it fills its list. Cancelled is tested first and hides any error that came with it. The
// text in what needs a %1 for the error.
bool RouteImportDialog::failed(bool cancelled, const QString& error, const QString& what) {
    if (cancelled)
        status_->setText(QStringLiteral("読み込みを取り消しました。"));
    else if (!error.isEmpty())
        status_->setText(what.arg(error));
    return cancelled || !error.isEmpty();
}

void RouteImportDialog::openFeed(const QString& path) {
    if (path.isEmpty() || busy()) return;
    feedPath_->setText(path);
    // Clearing the lists before the job starts keeps rows of the former feed from being chosen if
    // the new one cannot be read.
    routes_->clear();
    trips_->clear();
    routeList_.clear();
    // Later jobs use this path and not the text field, which may have been edited since the routes
    // were listed.
    feed_ = path;
    start(QStringLiteral("路線の一覧を読んでいます..."),
          reading(
              path,
              [](GtfsFeed& feed, const Gtfs::Progress& progress) {
                  return Gtfs::listRoutes(feed, progress);
              },
              &RouteImportDialog::showRoutes));
}

void RouteImportDialog::showRoutes(const Gtfs::Listing& listing) {
    if (failed(listing.cancelled, listing.error, QStringLiteral("このフィードは読めません: %1")))
        return;
    routeList_ = listing.routes;
    for (size_t k = 0; k < routeList_.size(); ++k) {
        const Gtfs::RouteSummary& r = routeList_[k];
        auto* item = new QTreeWidgetItem(
            routes_, {r.shortName, r.longName, r.agency, QString::number(r.trips),
                      QString::number(r.longestTrip), r.id});
        // The id is kept as data for the later jobs. Column 1 holds the index into routeList_, so
        // the summary can be found without relying on the row's position.
        item->setData(0, kIdRole, r.id);
        item->setData(1, kIdRole, static_cast<qulonglong>(k));
        item->setTextAlignment(3, Qt::AlignRight);
        item->setTextAlignment(4, Qt::AlignRight);
    }
    // A filter typed before the feed was read applies to the new rows as well.
    filterRoutes();
    status_->setText(
        routeList_.empty()
            ? QStringLiteral("このフィードには路線がありません。")
            : QStringLiteral("%1 路線。取り込む路線と便を選んでください。").arg(routeList_.size()));
    routes_->setFocus();
}

// Hides rows instead of removing them, so the items and their stored indexes stay valid. A row
// matches if any column, route_id included, contains the text in either case; an empty filter
// shows all.
void RouteImportDialog::filterRoutes() {
    const QString text = filter_->text().trimmed();
    for (int k = 0; k < routes_->topLevelItemCount(); ++k) {
        QTreeWidgetItem* item = routes_->topLevelItem(k);
        bool match = text.isEmpty();
        for (int c = 0; !match && c < item->columnCount(); ++c)
            match = item->text(c).contains(text, Qt::CaseInsensitive);
        item->setHidden(!match);
    }
}

// Runs for each change of the current route. The old trips go first, so a trip of another route
// can never be imported with this one.
void RouteImportDialog::routeChosen() {
    trips_->clear();
    const QString route = chosenRoute();
    // Also guards the lookup below: a route that is not empty means there is a current item, and
    // its index fits routeList_.
    if (route.isEmpty() || busy()) return;
    const QTreeWidgetItem* item = routes_->currentItem();
    const Gtfs::RouteSummary& summary =
        routeList_[static_cast<size_t>(item->data(1, kIdRole).toULongLong())];
    // Replaces any number typed for the route chosen before.
    routeNo_->setValue(routeNumberFor(summary.shortName, p_.options.get(opt::fareFolder)));
    start(QStringLiteral("便を読んでいます..."),
          reading(
              feed_,
              [route](GtfsFeed& feed, const Gtfs::Progress& progress) {
                  return Gtfs::listTrips(feed, route, progress);
              },
              &RouteImportDialog::showTrips));
}

void RouteImportDialog::showTrips(const Gtfs::TripListing& listing) {
    if (failed(listing.cancelled, listing.error, QStringLiteral("便を読めません: %1"))) return;
    // The trip with the most stops first chosen: its stops make the route.
    QTreeWidgetItem* longest = nullptr;
    // Starts below zero so that even a trip with 0 stops can be chosen. Only a larger count
    // replaces the choice, so with 12, 15 and 15 stops the second trip wins.
    int most = -1;
    for (const Gtfs::TripSummary& t : listing.trips) {
        // A negative direction means that none is given and shows as a dash.
        auto* item = new QTreeWidgetItem(
            trips_,
            {t.direction < 0 ? QStringLiteral("－") : QString::number(t.direction), t.headsign,
             t.firstStop, t.lastStop, t.departure, QString::number(t.stops), t.id});
        item->setData(0, kIdRole, t.id);
        item->setTextAlignment(5, Qt::AlignRight);
        if (t.stops > most) {
            most = t.stops;
            longest = item;
        }
    }
    // Setting the current item also fires the handler that enables the import button.
    if (longest) trips_->setCurrentItem(longest);
    status_->setText(
        listing.trips.empty()
            ? QStringLiteral("この路線には便がありません。")
            : QStringLiteral("便 %1 本。系統番号を確かめて「取り込む」を押してください。")
                  .arg(listing.trips.size()));
}

// Collects all choices on the GUI thread, asks about overwriting, and then hands plain values to
// the job, which must not read widgets or options. Nothing is started if no trip is chosen or if
// the filter hides the chosen route.
void RouteImportDialog::importChosen() {
    const QString route = chosenRoute(), trip = chosenTrip();
    if (route.isEmpty() || trip.isEmpty() || busy()) return;
    const int routeNo = routeNo_->value();
    const QString fareFolder = p_.options.get(opt::fareFolder);
    const QString tapeFolder = p_.options.get(opt::announcementFolder);
    const QString fareFile = FareFile::path(fareFolder, QString::number(routeNo));
    // Asked before the job starts, since the worker cannot show a message box. Any answer but Yes
    // leaves the dialog open with its choices, so another number can be entered.
    if (QFileInfo::exists(fareFile) &&
        p_.messages.show(
            this,
            QStringLiteral("系統 %1 の運賃データ（%2）は既にあります。上書きしますか？")
                .arg(routeNo)
                .arg(QDir::toNativeSeparators(fareFile)),
            {}, MessageBoxes::Buttons::YesNo,
            MessageBoxes::Icon::Question) != MessageBoxes::Result::Yes)
        return;
    const Gtfs::Outputs out =
        Gtfs::outputsFor(fareFile, tapeFolder, tape_->isChecked(), timetable_->isChecked());
    const QString path = feed_;
    start(QStringLiteral("系統 %1 を作っています...").arg(routeNo),
          [this, path, route, trip, out, routeNo](const Gtfs::Progress& progress) {
              QString error;
              Gtfs::Conversion c;
              // If the feed cannot be opened, c stays empty and only error tells of it; a failed
              // write reports through error as well.
              if (const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, &error)) {
                  c = Gtfs::convertRoute(*feed, route, trip, progress);
                  if (c.error.isEmpty()) Gtfs::write(out, c, &error);
              }
              return std::function<void()>(
                  [this, c, routeNo, error] { imported(c, routeNo, error); });
          });
}

void RouteImportDialog::imported(const Gtfs::Conversion& c, int routeNo, const QString& error) {
    if (c.cancelled) {
        status_->setText(QStringLiteral("取り込みを取り消しました。ファイルは書いていません。"));
        return;
    }
    // The conversion's own error comes first. Otherwise error holds what went wrong while opening
    // the feed or writing.
    const QString failure = !c.error.isEmpty() ? c.error : error;
    if (!failure.isEmpty()) {
        status_->setText(QStringLiteral("取り込めませんでした。ファイルは書いていません。"));
        notes_->setPlainText(failure);
        notes_->show();
        return;
    }
    // Warnings do not undo the import; the operator reads them and the dialog then closes as
    // usual.
    if (!c.warnings.isEmpty())
        p_.messages.show(this,
                         QStringLiteral("系統 %1 を取り込みました。\n\n").arg(routeNo) +
                             c.warnings.join(QStringLiteral("\n")),
                         {}, MessageBoxes::Buttons::Ok, MessageBoxes::Icon::Warning);
    accept();
    // Comes after accept(), so the dialog is already hidden when the program switches to the new
    // route. The callback is optional.
    if (p_.setRoute) p_.setRoute(routeNo);
}

// A route hidden by the filter counts as not chosen, so the operator cannot import a row that is
// out of sight.
QString RouteImportDialog::chosenRoute() const {
    const QTreeWidgetItem* item = routes_->currentItem();
    return item && !item->isHidden() ? item->data(0, kIdRole).toString() : QString();
}

// Empty while no trip is current, which is what keeps the import button disabled.
QString RouteImportDialog::chosenTrip() const {
    const QTreeWidgetItem* item = trips_->currentItem();
    return item ? item->data(0, kIdRole).toString() : QString();
}
