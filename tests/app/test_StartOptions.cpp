/*
 * Checks how arguments become start options and what the program does with them. The CommandLine
 * tests only parse: a table of arguments is turned into an outcome (start, speech or exit) with
 * its values or messages, and no Program is made. The StartTest tests skip the parser and hand
 * StartOptions straight to a Program built on fakes and a temporary folder, then look at the data,
 * board, messages and view file. Files and options must be in place before start() is called,
 * because the start reads them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "core/OptionsModel.h"
#include "core/RouteEntry.h"
#include "core/RouteMessages.h"
#include "core/RouteTable.h"
#include "sound/Announcements.h"
#include "support/RecordingFakes.h"
#include "support/RouteFixtures.h"
#include "support/TestServices.h"
#include "ui/BoardWindow.h"
#include "ui/ControlPanel.h"

namespace {

// The program name goes in front, as in argv, so the cases list only what a user would type. The
// second text is what --version prints.
CommandLine parse(QStringList args) {
    args.prepend(QStringLiteral("386"));
    return CommandLine::parse(args, QStringLiteral("386 (ミルネア) 1.2.3"));
}

// A route without a section gets section 1, while no route leaves both empty. The route stays
// text, so 00012 keeps its zeros.
TEST(CommandLine, ChoosesRouteAndView) {
    const struct {
        QStringList args;
        QString route, section;
        std::optional<int> zoom;
        bool fullScreen;
    } cases[] = {
        {{}, "", "", std::nullopt, false},
        {{"--route", "12", "--section", "1"}, "12", "1", std::nullopt, false},
        {{"--route=00012"}, "00012", "1", std::nullopt, false},
        {{"--zoom", "200", "--fullscreen"}, "", "", 200, true},
        {{"--route", "3", "--section", "300", "--zoom=150"}, "3", "300", 150, false},
        // Qt's own options are left to Qt.
        {{"-platform", "offscreen", "--zoom", "300"}, "", "", 300, false},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.args);
        // Ends the test at the first line that is not a start, since its options would mean
        // nothing.
        ASSERT_EQ(line.outcome, CommandLine::Outcome::Start) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.options.route, c.route);
        EXPECT_EQ(line.options.section, c.section);
        EXPECT_EQ(line.options.zoomPercent, c.zoom);
        EXPECT_EQ(line.options.fullScreen, c.fullScreen);
    }
}

TEST(CommandLine, AsksForARide) {
    // An empty optional means the option was not given, which differs from any number. The
    // interval and the timetable stand in separate cases because the parser refuses them together.
    const struct {
        QStringList args;
        QString timetable;
        std::optional<int> interval, scale, from;
        bool quitAtEnd;
    } cases[] = {
        {{"--route", "12", "--ride"}, "", std::nullopt, std::nullopt, std::nullopt, false},
        {{"--route", "12", "--ride", "--interval", "1", "--quit-at-end"},
         "",
         1,
         std::nullopt,
         std::nullopt,
         true},
        {{"--route", "12", "--ride", "--timetable", "a tt.csv", "--time-scale", "60", "--from-stop",
          "3"},
         "a tt.csv",
         std::nullopt,
         60,
         3,
         false},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.args);
        ASSERT_EQ(line.outcome, CommandLine::Outcome::Start) << line.err.toStdString();
        const RideRequest& r = line.options.ride;
        EXPECT_TRUE(r.ride);
        EXPECT_EQ(r.timetableFile, c.timetable);
        EXPECT_EQ(r.intervalS, c.interval);
        EXPECT_EQ(r.timeScale, c.scale);
        EXPECT_EQ(r.fromStop, c.from);
        EXPECT_EQ(r.quitAtEnd, c.quitAtEnd);
    }
    // A route alone must not start a ride.
    EXPECT_FALSE(parse({"--route", "12"}).options.ride.ride);
}

TEST(CommandLine, HelpAndVersionAnswerAndExit) {
    const CommandLine version = parse({"--version"});
    EXPECT_EQ(version.outcome, CommandLine::Outcome::Exit);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "386 (ミルネア) 1.2.3\n");
    const CommandLine help = parse({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: 386 [options]")) << help.out.toStdString();
    for (const char* option : {"--route", "--section", "--zoom", "--fullscreen", "--version"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    // Qt's options are accepted, as the -platform case above shows, but the help does not list
    // them.
    EXPECT_FALSE(help.out.contains("platform"));
}

// Each refusal names the fault in Japanese and in English and exits 2.
TEST(CommandLine, SpeechCommandsOpenNoWindow) {
    const CommandLine voices = parse({"--voices"});
    EXPECT_EQ(voices.outcome, CommandLine::Outcome::Speech);
    EXPECT_TRUE(voices.speech.listVoices);
    // --voice and --reading are valid here only because --say is present; alone they are refused.
    const CommandLine say =
        parse({"--say", "次は、母恋駅前です。", "--voice", "男性", "--wav", "a.wav", "--reading"});
    EXPECT_EQ(say.outcome, CommandLine::Outcome::Speech);
    EXPECT_FALSE(say.speech.listVoices);
    EXPECT_EQ(say.speech.text, "次は、母恋駅前です。");
    EXPECT_EQ(say.speech.voice, "男性");
    EXPECT_EQ(say.speech.wavFile, "a.wav");
    EXPECT_TRUE(say.speech.reading);
    EXPECT_TRUE(parse({"--help"}).out.contains("--say <TEXT>"));
}

TEST(CommandLine, BadOptionsAndValuesExitTwo) {
    // Each case holds a fragment of both messages, not the full text. The numbers lie just past
    // the limits: six digits for a route, four for a section, 0 for an interval from 1 and 61 for
    // a time scale up to 60.
    const struct {
        QStringList args;
        const char* japanese;
        const char* english;
    } cases[] = {
        {{"--route", "x"}, "1～5 桁の系統番号", "1 to 5 digits: x"},
        {{"--route", "123456"}, "1～5 桁の系統番号", "1 to 5 digits: 123456"},
        {{"--route", "12", "--section", "1000"}, "1～3 桁の区間番号", "1 to 3 digits: 1000"},
        {{"--section", "2"}, "--route と一緒に", "--section needs --route"},
        {{"--zoom", "120"}, "100、150、200、300", "100, 150, 200 or 300: 120"},
        {{"--zoom", "big"}, "100、150、200、300", "100, 150, 200 or 300: big"},
        {{"--bogus"}, "不明なオプション", "Unknown option 'bogus'"},
        {{"--route"}, "値がありません", "Missing value after '--route'"},
        {{"12"}, "余分な引数", "unexpected argument: 12"},
        {{"--say", " "}, "話す文を", "--say takes the text"},
        {{"--voice", "男性"}, "--say と一緒に", "--voice needs --say"},
        {{"--reading"}, "--say と一緒に", "--reading needs --say"},
        {{"--say", "a", "b"}, "余分な引数", "unexpected argument: b"},
        {{"--ride"}, "--route と一緒に", "--ride needs --route"},
        {{"--route", "1", "--interval", "5"}, "--ride と一緒に", "--interval needs --ride"},
        {{"--route", "1", "--ride", "--interval", "0"}, "1～3600 の数", "from 1 to 3600: 0"},
        {{"--route", "1", "--ride", "--time-scale", "61"}, "1～60 の数", "from 1 to 60: 61"},
        {{"--route", "1", "--ride", "--from-stop", "x"}, "1～301 の数", "from 1 to 301: x"},
        {{"--route", "1", "--ride", "--timetable", "t.csv", "--interval", "5"},
         "どちらか一つ",
         "exclude each other"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.args);
        const std::string where = c.args.join(' ').toStdString();
        EXPECT_EQ(line.outcome, CommandLine::Outcome::Exit) << where;
        EXPECT_EQ(line.exitCode, 2) << where;
        // A refusal goes to err alone, so output that is piped on stays empty.
        EXPECT_TRUE(line.out.isEmpty()) << where;
        // The Japanese fragment is decoded as UTF-8, as Latin-1 would turn its bytes into other
        // characters; the English one is plain ASCII.
        EXPECT_TRUE(line.err.contains(QString::fromUtf8(c.japanese))) << line.err.toStdString();
        EXPECT_TRUE(line.err.contains(QLatin1String(c.english))) << line.err.toStdString();
    }
}

// The fakes and the folder are declared before the program, which uses them and so must be
// destroyed first.
struct StartTest : ::testing::Test {
    FakeServices fakes;
    QTemporaryDir dir;
    RecordingSound* sound = nullptr;
    std::unique_ptr<Program> program;

    StartTest() {
        fakes.app.folder = dir.path();
        auto s = std::make_unique<RecordingSound>();
        // The pointer is taken before the move, after which s is null. Program owns the sound, so
        // this pointer is good only while the program lives.
        sound = s.get();
        program = std::make_unique<Program>(
            Program::Parts{std::move(s), [] {}, [] { return nullptr; }, fakes.ports()});
        // Route 12 is the only one in the folder, so any other number has no data. The key sound
        // is set so that the key presses can be counted.
        writeBytes(dir.filePath("12.hy3"), FareFile::encode(makeRoute(4)));
        program->options().set(opt::fareFolder, dir.path());
        program->options().set(opt::keySound, "key.wav");
    }
    // Ends the program while the fakes, the folder and the recorded sound's owner are still whole,
    // whatever the order of the members.
    ~StartTest() override { program.reset(); }
    // Runs the events queued by the start before the test looks at the result.
    void start(StartOptions options) {
        program->start(options);
        QCoreApplication::processEvents();
    }
};

TEST_F(StartTest, RouteIsKeyedWithItsLampTestAndSounds) {
    // The values are route, section, zoom, full screen and ride, in that order.
    start({"12", "2", std::nullopt, false, {}});
    // Exactly one wait of 3000 is asked for, and the fake waiter records it.
    EXPECT_EQ(fakes.waiter.waits, std::vector<int>{3000});
    EXPECT_EQ(program->data().route, "12");
    EXPECT_EQ(program->data().section, 2);
    // 系統, 1, 2, 区間, 2: each key sounds.
    EXPECT_EQ(sound->played.filter("key.wav").size(), 5);
    EXPECT_EQ(program->board().strip().text(), "停留所2");
}

TEST_F(StartTest, RouteThatCannotBeSetShowsTheMessageAndStaysUp) {
    // There is no file for route 9. Exactly one message must appear, and the ASSERT on the size
    // keeps front() off an empty list.
    start({"9", "1", std::nullopt, false, {}});
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown.front().text, RouteMessages::noData());
    EXPECT_TRUE(program->board().isVisible());
    EXPECT_TRUE(program->panel()->isVisible());
}

// The kept view is the start's unless the command line chooses; only the
// operator's own changes are kept.
TEST_F(StartTest, ViewComesFromItsFileOrTheCommandLine) {
    const QString file = program->viewSettingsPath();
    EXPECT_EQ(file, dir.filePath("386.view.ini"));
    // Saved before the start, so that 150 in the file and 300 on the command line compete.
    ASSERT_TRUE((BoardView{150, false}).save(file));
    start({"", "", 300, false, {}});
    EXPECT_EQ(program->board().view(), (BoardView{300, false}));
    // The 300 reached the board but not the file, which still holds 150; a zoom chosen for one
    // start does not replace the kept one.
    EXPECT_EQ(BoardView::load(file), (BoardView{150, false}));
    // A change made while running is written at once: the file goes from 150 to 200 with no
    // further call.
    program->board().setView({200, false});
    EXPECT_EQ(BoardView::load(file), (BoardView{200, false}));
}

TEST_F(StartTest, KeptViewIsTakenAtStart) {
    ASSERT_TRUE((BoardView{200, false}).save(program->viewSettingsPath()));
    // Default options choose no zoom, so the 200 in the file decides.
    start({});
    EXPECT_EQ(program->board().view(), (BoardView{200, false}));
    // The window's size shows that the zoom was applied, not just stored in the view.
    EXPECT_EQ(program->board().size(), QSize(1408, 578));
}

}  // namespace
