#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

#include "sound/MediaCommandSink.h"

struct MediaCommand;
class GstChannel;

// Our own small multimedia command interpreter on GStreamer: it understands
// the commands the sound player sends (see MediaCommand.h) and keeps one
// channel per alias.
class GstMediaCommands : public MediaCommandSink {
  public:
    enum class Output {
        Detect,  // the sound device when there is one, else the null sink
        Null,    // always the real-time null sink (tests, benchmarks)
    };
    explicit GstMediaCommands(Output output = Output::Detect);
    // Every channel on a sink of the named factory ("pulsesink"), for tests
    // and benchmarks on a sound server of their own.
    explicit GstMediaCommands(const QString& sinkFactory);
    ~GstMediaCommands() override;
    GstMediaCommands(const GstMediaCommands&) = delete;
    GstMediaCommands& operator=(const GstMediaCommands&) = delete;

    int execute(const MediaCommand& command) override;
    bool playing(const QString& alias) const override { return status(alias).playing; }
    bool holds(const QString& alias, const QString& file) const override;
    // The same command given as text (tests and benchmarks speak to it so).
    int sendCommand(const QString& command);

    // What a channel is doing, for tests and benchmarks.
    struct ChannelStatus {
        bool open = false;
        bool playing = false;
        qint64 positionMs = -1;
        qint64 durationMs = -1;
        int64_t renderedBuffers = 0;         // null sink only
        int64_t firstRenderSincePlayNs = 0;  // steady clock: the play's first buffer at the sink
    };
    ChannelStatus status(const QString& alias) const;
    // How many plays of the alias were given up as stalled.
    int stalls(const QString& alias) const;
    // How many of those sounds were played once more on a new pipeline.
    int replaysAfterStall(const QString& alias) const;

    // False when GStreamer or its playbin is missing: every open then fails.
    static bool frameworkAvailable();

  private:
    // Aliases are matched ignoring case. find answers nullptr for an alias
    // never opened; channelFor makes its channel then.
    std::shared_ptr<GstChannel> find(const QString& alias) const;
    GstChannel& channelFor(const QString& alias);

    Output output_;
    QString sinkFactory_;
    bool sinkChosen_ = false;
    QHash<QString, std::shared_ptr<GstChannel>> channels_;  // by alias, upper-cased
};

// The process-wide interpreter the program's sound player talks to.
GstMediaCommands& systemMediaCommands();
