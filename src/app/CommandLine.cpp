/*
 * Turns the argument list into one CommandLine value: text to print and an exit code, a speech
 * request, or the options of a normal start. The checks run in a fixed order: parser errors, help,
 * version, the speech commands, then the start options from route to next-stop display. The first
 * check that fails returns usageError's value at once, so a result with Outcome::Start has passed
 * every check on its path. Nothing is printed or opened here; that is left to the caller.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include "ui/BoardView.h"

namespace {

// The text is judged as a string, so leading zeros count towards the length: with most = 3, "007"
// passes while "0007" and "" fail.
bool digits(const QString& text, int most) {
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]+$"));
    return !text.isEmpty() && text.size() <= most && allDigits.match(text).hasMatch();
}

// Builds a fresh CommandLine, so whatever parse had already filled in is dropped along with the
// faulty command line.
CommandLine usageError(const QString& japanese, const QString& english) {
    CommandLine c;
    c.outcome = CommandLine::Outcome::Exit;
    c.exitCode = CommandLine::kUsageError;
    // Both messages go in with a single arg call: a "%2" typed by the user and quoted in the first
    // message is then not taken for a placeholder.
    c.err = QStringLiteral("386: %1\n386: %2\n386 --help で使い方を表示します (see 386 --help).\n")
                .arg(japanese, english);
    return c;
}

}  // namespace

// Options are declared first, then parsed, then checked. Each check relies on the ones before it,
// so moving one can change which error is reported.
CommandLine CommandLine::parse(const QStringList& arguments, const QString& versionText) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "ミルネア — ワンマンバス運賃表示器シミュレータ (one-man bus fare board simulator)"));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QStringLiteral("この説明を表示して終了 (show this help and exit)"));
    const QCommandLineOption version(
        QStringLiteral("version"),
        QStringLiteral("版数を表示して終了 (show the version and exit)"));
    const QCommandLineOption route(
        QStringLiteral("route"),
        QStringLiteral("起動時にこの系統を設定 (set this route at start, 1 to 5 digits)"),
        QStringLiteral("N"));
    const QCommandLineOption section(
        QStringLiteral("section"),
        QStringLiteral("設定する区間 (the section to set it from, 1 to 3 digits; default 1)"),
        QStringLiteral("N"));
    const QCommandLineOption fullScreen(
        QStringLiteral("fullscreen"),
        QStringLiteral("運賃表示器を全画面表示 (show the board full screen)"));
    const QCommandLineOption zoom(
        QStringLiteral("zoom"),
        QStringLiteral("運賃表示器の拡大率 (the board's zoom: 100, 150, 200 or 300)"),
        QStringLiteral("P"));
    const QCommandLineOption nextStop(
        QStringLiteral("next-stop-display"),
        QStringLiteral("次停留所表示器を開く (open the next-stop display)"));
    const QCommandLineOption voices(
        QStringLiteral("voices"),
        QStringLiteral("使える声の一覧を表示して終了 (list the voices and exit)"));
    const QCommandLineOption say(
        QStringLiteral("say"),
        QStringLiteral("文を保存された声で話して終了、窓は開かない (speak TEXT with the saved "
                       "voice and the readings tables, and exit; no window opens)"),
        QStringLiteral("TEXT"));
    const QCommandLineOption voice(
        QStringLiteral("voice"),
        QStringLiteral("--say で使う声 (the voice for --say, as --voices lists it)"),
        QStringLiteral("NAME"));
    const QCommandLineOption wav(
        QStringLiteral("wav"),
        QStringLiteral("--say の声を WAV ファイルに書く (write the speech of --say to FILE)"),
        QStringLiteral("FILE"));
    const QCommandLineOption reading(
        QStringLiteral("reading"),
        QStringLiteral("--say で話した読みを表示 (print the kana reading --say spoke)"));
    const QCommandLineOption ride(
        QStringLiteral("ride"),
        QStringLiteral("系統を設定したら運行を始める (start a ride once the route is set; on the "
                       "route's timetable <route>tt.csv unless --timetable or --interval)"));
    const QCommandLineOption timetable(
        QStringLiteral("timetable"),
        QStringLiteral("運行に使う時刻表 (the timetable file for --ride)"), QStringLiteral("FILE"));
    const QCommandLineOption interval(
        QStringLiteral("interval"),
        QStringLiteral("停留所の間の秒数で運行 (ride with S seconds between stops)"),
        QStringLiteral("S"));
    const QCommandLineOption timeScale(
        QStringLiteral("time-scale"),
        QStringLiteral("運行の速さ (run the ride's clock N times faster, 1 to 60)"),
        QStringLiteral("N"));
    const QCommandLineOption fromStop(
        QStringLiteral("from-stop"),
        QStringLiteral("この停留所から運行 (start the ride at stop N of the route)"),
        QStringLiteral("N"));
    const QCommandLineOption quitAtEnd(
        QStringLiteral("quit-at-end"),
        QStringLiteral("運行が終わったら終了 (quit once the ride has ended)"));
    const QCommandLineOption render(
        QStringLiteral("render"),
        QStringLiteral("運行を画面なしで動画に書き出して終了 (write the ride to a video, WebM or "
                       "MP4, without a screen, and exit)"),
        QStringLiteral("FILE"));
    const QCommandLineOption fps(
        QStringLiteral("fps"),
        QStringLiteral("--render の毎秒コマ数 (frames a second of --render; default 30)"),
        QStringLiteral("N"));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("起動から終了まで実時間で録画 (record the board in "
                       "real time from the start to the program's end)"),
        QStringLiteral("FILE"));
    // An option missing from this list is reported as unknown, even if it is declared above and
    // tested below.
    parser.addOptions({help,     version,   route,    section,   fullScreen, zoom, nextStop,
                       voices,   say,       voice,    wav,       reading,    ride, timetable,
                       interval, timeScale, fromStop, quitAtEnd, render,     fps,  record});
    // Qt's own options, taken by QApplication afterwards.
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "display", "qwindowgeometry",
          "qwindowtitle", "qwindowicon", "style", "stylesheet", "session", "plugin"}) {
        // The value name makes the option take an argument. Without it, "offscreen" in "-platform
        // offscreen" would be left as a positional argument and refused below.
        QCommandLineOption qt(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    // These are plain switches, declared without a value name so that they do not swallow the
    // argument that follows.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption qt(QString::fromLatin1(name));
        qt.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qt);
    }
    // Qt's options are usually written with one dash. By default the parser would read "-platform"
    // as the short options p, l, a and so on; in this mode it is the long name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    // parse() only reports failure, where process() would print a message and end the program
    // itself.
    if (!parser.parse(arguments)) {
        // Unknown names are looked at first, since the parser's failure can also concern the value
        // of an option it does know.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return usageError(QStringLiteral("不明なオプションです: %1").arg(unknown.first()),
                              parser.errorText());
        return usageError(QStringLiteral("オプションに値がありません"), parser.errorText());
    }
    // Starts out as a normal start with exit code 0; the branches below change the outcome where
    // needed.
    CommandLine c;
    // Help comes before version and before the checks on values, so "--help --zoom 7" still shows
    // the help. An unknown option has already been refused by then.
    if (parser.isSet(help)) {
        c.outcome = Outcome::Exit;
        // The program is 386 whatever started it (no application object
        // exists yet to name it).
        c.out = parser.helpText();
        // Replaces the text up to the first line break, which is the parser's usage line, and
        // keeps the break itself.
        c.out.replace(0, c.out.indexOf(u'\n'), QStringLiteral("Usage: 386 [options]"));
        return c;
    }
    if (parser.isSet(version)) {
        c.outcome = Outcome::Exit;
        c.out = versionText + u'\n';
        return c;
    }
    // The speech commands return from inside this block, so the start options are not examined
    // when one of them is given.
    if (parser.isSet(voices) || parser.isSet(say)) {
        if (!parser.positionalArguments().isEmpty())
            return usageError(QStringLiteral("余分な引数があります: %1")
                                  .arg(parser.positionalArguments().first()),
                              QStringLiteral("unexpected argument: %1")
                                  .arg(parser.positionalArguments().first()));
        c.outcome = Outcome::Speech;
        c.speech.listVoices = parser.isSet(voices);
        // value() gives an empty string for an option that is not set, so with --voices alone the
        // text stays empty, and an empty voice stands for the saved one.
        c.speech.text = parser.value(say);
        c.speech.voice = parser.value(voice);
        c.speech.wavFile = parser.value(wav);
        c.speech.reading = parser.isSet(reading);
        // Only the test trims: "--say '  '" is refused, while an accepted text keeps its spaces.
        // isSet is needed because --voices alone also leaves the text empty.
        if (parser.isSet(say) && c.speech.text.trimmed().isEmpty())
            return usageError(QStringLiteral("--say には話す文を指定してください"),
                              QStringLiteral("--say takes the text to speak"));
        // An empty name has to be refused here, since in the request it would look the same as no
        // --wav at all.
        if (parser.isSet(wav) && c.speech.wavFile.isEmpty())
            return usageError(QStringLiteral("--wav には書くファイルを指定してください"),
                              QStringLiteral("--wav takes a file name"));
        return c;
    }
    // Reached only without --say and --voices, so any of these three stands alone. The list order
    // decides which is named: "--reading --voice X" reports --voice.
    for (const QCommandLineOption* o : {&voice, &wav, &reading})
        if (parser.isSet(*o))
            return usageError(
                QStringLiteral("--%1 は --say と一緒に指定してください").arg(o->names().first()),
                QStringLiteral("--%1 needs --say").arg(o->names().first()));
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("余分な引数があります: %1").arg(parser.positionalArguments().first()),
            QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    if (parser.isSet(route)) {
        // Kept as text, so a route typed as "007" keeps its zeros.
        c.options.route = parser.value(route);
        if (!digits(c.options.route, 5))
            return usageError(QStringLiteral("--route には 1～5 桁の系統番号を指定してください: %1")
                                  .arg(c.options.route),
                              QStringLiteral("--route takes a route number of 1 to 5 digits: %1")
                                  .arg(c.options.route));
        // The default for a route given alone; a valid --section replaces it just below.
        c.options.section = QStringLiteral("1");
    }
    if (parser.isSet(section)) {
        const QString value = parser.value(section);
        // A section is keyed after its route, so without a route it would have nothing to apply
        // to.
        if (!parser.isSet(route))
            return usageError(QStringLiteral("--section は --route と一緒に指定してください"),
                              QStringLiteral("--section needs --route"));
        if (!digits(value, 3))
            return usageError(
                QStringLiteral("--section には 1～3 桁の区間番号を指定してください: %1").arg(value),
                QStringLiteral("--section takes a section number of 1 to 3 digits: %1").arg(value));
        c.options.section = value;
    }
    if (parser.isSet(zoom)) {
        bool ok = false;
        const QString value = parser.value(zoom);
        const int percent = value.toInt(&ok);
        // BoardView decides which steps exist, but the messages here and the help text spell them
        // out. A change to the steps has to be made in all of these places.
        if (!ok || !BoardView::isZoomStep(percent))
            return usageError(
                QStringLiteral("--zoom には 100、150、200、300 のどれかを指定してください: %1")
                    .arg(value),
                QStringLiteral("--zoom takes 100, 150, 200 or 300: %1").arg(value));
        c.options.zoomPercent = percent;
    }
    c.options.fullScreen = parser.isSet(fullScreen);

    // A reference into c, so what is written through r is part of the returned value.
    RideRequest& r = c.options.ride;
    r.ride = parser.isSet(ride);
    // r.ride must already be set here. The first option in this list that is given without --ride
    // is the one named.
    for (const QCommandLineOption* o : {&timetable, &interval, &timeScale, &fromStop, &quitAtEnd})
        if (parser.isSet(*o) && !r.ride)
            return usageError(
                QStringLiteral("--%1 は --ride と一緒に指定してください").arg(o->names().first()),
                QStringLiteral("--%1 needs --ride").arg(o->names().first()));
    if (r.ride && !parser.isSet(route))
        return usageError(QStringLiteral("--ride は --route と一緒に指定してください"),
                          QStringLiteral("--ride needs --route"));
    // Each of the two sets the times between stops in its own way, so only one may be given.
    if (parser.isSet(timetable) && parser.isSet(interval))
        return usageError(QStringLiteral("--timetable と --interval はどちらか一つです"),
                          QStringLiteral("--timetable and --interval exclude each other"));
    // Reads a whole number within low and high, both included. An absent option returns nullopt
    // and leaves `into` empty, so the caller can tell "not given" from a number. For --interval,
    // 3600 is stored, while 3601 and "1.5" come back as a usage error that parse must return
    // itself.
    const auto number = [&](const QCommandLineOption& o, int low, int high,
                            std::optional<int>& into) -> std::optional<CommandLine> {
        if (!parser.isSet(o)) return std::nullopt;
        bool ok = false;
        const QString value = parser.value(o);
        const int n = value.toInt(&ok);
        // The typed value is filled in last, so a "%2" inside it cannot be replaced by one of the
        // limits.
        if (!ok || n < low || n > high)
            return usageError(QStringLiteral("--%1 には %2～%3 の数を指定してください: %4")
                                  .arg(o.names().first())
                                  .arg(low)
                                  .arg(high)
                                  .arg(value),
                              QStringLiteral("--%1 takes a number from %2 to %3: %4")
                                  .arg(o.names().first())
                                  .arg(low)
                                  .arg(high)
                                  .arg(value));
        into = n;
        return std::nullopt;
    };
    if (auto bad = number(interval, 1, 3600, r.intervalS)) return *bad;
    if (auto bad = number(timeScale, 1, 60, r.timeScale)) return *bad;
    if (auto bad = number(fromStop, 1, 301, r.fromStop)) return *bad;
    // Empty when the option is absent, which means the route's own timetable. The next check
    // therefore refuses an explicitly empty name rather than letting it pass as that default.
    r.timetableFile = parser.value(timetable);
    if (parser.isSet(timetable) && r.timetableFile.isEmpty())
        return usageError(QStringLiteral("--timetable には時刻表のファイルを指定してください"),
                          QStringLiteral("--timetable takes a file name"));
    r.quitAtEnd = parser.isSet(quitAtEnd);
    c.options.renderPath = parser.value(render);
    c.options.recordPath = parser.value(record);
    // An absent --record also leaves its path empty, so emptiness counts as an error only when the
    // option is set.
    if (parser.isSet(record) && (c.options.recordPath.isEmpty() || parser.isSet(render)))
        return usageError(
            QStringLiteral("--record には書くファイルを指定してください（--render とは別）"),
            QStringLiteral("--record takes a file name, and not with --render"));
    // A rendered video needs a ride to show. The earlier checks have already tied --ride to a
    // valid route.
    if (parser.isSet(render) &&
        (c.options.renderPath.isEmpty() || !r.ride || c.options.route.isEmpty()))
        return usageError(
            QStringLiteral("--render には書くファイルと --route、--ride を指定してください"),
            QStringLiteral("--render takes a file name and needs --route and --ride"));
    if (parser.isSet(fps)) {
        bool ok = false;
        // A failed conversion writes 0 over the default of 30, which does no harm because the
        // error below returns a fresh value. "--fps 24" with --render gives 24; 61, or 24 without
        // --render, is refused.
        c.options.fps = parser.value(fps).toInt(&ok);
        if (!ok || c.options.fps < 1 || c.options.fps > 60 || !parser.isSet(render))
            return usageError(QStringLiteral("--fps には --render と 1～60 を指定してください: %1")
                                  .arg(parser.value(fps)),
                              QStringLiteral("--fps takes 1 to 60 and needs --render: %1")
                                  .arg(parser.value(fps)));
    }
    c.options.nextStopDisplay = parser.isSet(nextStop);
    return c;
}
