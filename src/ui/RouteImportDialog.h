#pragma once

#include <QDialog>
#include <QThread>
#include <atomic>
#include <functional>
#include <vector>

#include "gtfs/Gtfs.h"

class MessageBoxes;
class OptionsModel;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// 路線データの取り込み: a route of a GTFS-JP feed (zip or folder) into the fare
// and broadcast data folders of the options, filed under a route number, and
// then set on the board. The feed is read on a worker thread; the dialog
// shows its progress and can cancel it.
class RouteImportDialog : public QDialog {
    Q_OBJECT
  public:
    struct Ports {
        const OptionsModel& options;  // the fare and broadcast data folders
        MessageBoxes& messages;
        std::function<void(int routeNo)> setRoute;  // keys the route on the panel
        // The feed to read: a zip file, or a folder when `folder`; empty when cancelled.
        std::function<QString(QWidget* owner, bool folder)> pickFeed;
    };

    explicit RouteImportDialog(Ports ports, QWidget* parent = nullptr);
    ~RouteImportDialog() override;

    // Reads the feed's route list (on the worker).
    void openFeed(const QString& path);
    bool busy() const { return worker_ != nullptr; }

    // The number a route is filed under: its short name when that is a route
    // number, else the first number without a fare data file in `fareFolder`.
    static int routeNumberFor(const QString& shortName, const QString& fareFolder);

  protected:
    void reject() override;

  private:
    using Job = std::function<std::function<void()>(const Gtfs::Progress&)>;
    void start(const QString& what, Job job);
    template <typename Result, typename Read>
    Job reading(const QString& path, Read read, void (RouteImportDialog::*show)(const Result&));
    // Says a cancelled or failed read (`what` takes the error); true then.
    bool failed(bool cancelled, const QString& error, const QString& what);
    void setBusy(bool busy);
    void showRoutes(const Gtfs::Listing& listing);
    void filterRoutes();
    void routeChosen();
    void showTrips(const Gtfs::TripListing& trips);
    void importChosen();
    void imported(const Gtfs::Conversion& c, int routeNo, const QString& error);
    QString chosenRoute() const;
    QString chosenTrip() const;

    Ports p_;
    QLineEdit* feedPath_;
    QPushButton* openZip_;
    QPushButton* openFolder_;
    QPushButton* readFeed_;
    QLineEdit* filter_;
    QTreeWidget* routes_;
    QTreeWidget* trips_;
    QSpinBox* routeNo_;
    QCheckBox* tape_;
    QCheckBox* timetable_;
    QProgressBar* progress_;
    QLabel* status_;
    QPlainTextEdit* notes_;
    QDialogButtonBox* buttons_;

    QString feed_;  // the feed the lists show
    std::vector<Gtfs::RouteSummary> routeList_;
    QThread* worker_ = nullptr;
    std::atomic<bool> cancel_{false};
};
