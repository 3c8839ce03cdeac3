#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "core/StopRecord.h"
#include "ui/displays/DisplayFacts.h"

class BoardState;
class OptionsModel;
class RouteTable;

// The stop names of the route in the displays' scripts.
class StopNameTables {
  public:
    virtual ~StopNameTables() = default;
    // Reads the route's tables from the broadcast data folder.
    virtual void loadRoute(const QString& tapeFolder, const QString& routeStem) = 0;
    virtual StopNames of(const QString& written) const = 0;
};

struct DisplayFeedPorts {
    const RouteTable& data;
    const OptionsModel& options;
    const BoardState& board;
    StopNameTables& names;
};

// The displays' facts from what the board shows: made again after each
// board update (the strip's name is its last step) and each backlight switch,
// from the cells, the labels and the route table. The names' tables and the
// IC fares are read again at each route setting, whose lamp test shows its
// own text on the strip.
class DisplayFeed : public QObject {
    Q_OBJECT
  public:
    explicit DisplayFeed(DisplayFeedPorts ports, QObject* parent = nullptr);

    const DisplayFacts& facts() const { return facts_; }

    // The stop button's lamp and the approach to a stop, from the ride.
    void setStopRequested(bool lit);
    void setArriving(bool arriving);

    // <stem>ic.hy3 beside the route's fare data file.
    static QString icFareFile(const QString& fareFolder, const QString& routeNo);

  signals:
    void changed(const DisplayFacts& facts);

  private:
    void stripShown(const QString& text);
    void loadRoute();
    void refresh();
    void publish(DisplayFacts next);
    std::vector<FareEntry> fares() const;

    DisplayFeedPorts p_;
    DisplayFacts facts_;
    std::vector<StopRecord> icRecords_;
    bool stopRequested_ = false;
    bool arriving_ = false;
};
