#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "core/ride/Ride.h"
#include "core/ride/RideClock.h"
#include "core/ride/RideOutput.h"

class Announcements;
class OptionsModel;
class RouteTable;
class SoundPlayer;

// The ride on the program's real clock, driving the panel's stepping, the
// announcements and the sound channels. Ends of sounds and speech are looked
// for on a short timer, as the players tell no one when they end.
class RideLink : public QObject, public RideOutput {
    Q_OBJECT
  public:
    struct Ports {
        RouteTable& data;
        const OptionsModel& options;
        SoundPlayer& sound;
        Announcements& tape;
        std::function<void()> stepForward;     // the data forward button
        std::function<void(int row)> showRow;  // the board update
    };
    static constexpr int kPollMs = 20;

    // The ride runs on the given clock (a recorder's virtual one), else on the steady clock.
    explicit RideLink(Ports ports, RideClock* clock = nullptr, QObject* parent = nullptr);
    ~RideLink() override;

    Ride& ride() { return *ride_; }

    int currentRow() const override;
    int lastRow() const override;
    void showRow(int row) override;
    void stepForward() override;
    int32_t lineCount() const override;
    RideLine line(int32_t i) const override;
    QString soundBefore(int32_t i) const override;
    void speakLine(int32_t i) override;
    void speakText(const QString& text) override;
    void stopSpeech() override;
    void playSound(SoundChannel channel, const QString& file) override;
    void whenSoundEnded(SoundChannel channel, std::function<void()> then) override;
    void whenSpeechEnded(std::function<void()> then) override;

  private:
    // Runs then once quiet() holds, looking every kPollMs.
    void whenQuiet(std::function<bool()> quiet, std::function<void()> then);

    Ports p_;
    SteadyRideClock steady_;
    RideClock& clock_;
    std::unique_ptr<Ride> ride_;
};
