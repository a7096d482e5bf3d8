// Pictures for scripts: --show runs a wizard's menu entry, --screenshot
// waits until the wait cursor has been off for a moment (bounded), writes
// the main window and every further window, and ends the host.

#include "HostTestFixture.h"

#include "HostScript.h"

#include "classlib/Controls.h"

#include "TestSupport.h"

#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QThread>

using namespace hosttest;
using namespace kelvo::host;

namespace {

using enum TWorkWatch::TState;

// Tests the scripted run in three layers, each closer to real use than the one before. The first
// hands made-up times to the watch and checks picture names, with no window at all. The second
// drives a script inside a host of this process: Poll takes the time as an argument and the wait
// cursor stands for running work, so the test decides when both change. The third starts the real
// host as a child process and judges it by its exit status, error output and picture files.
TEST(HostScriptWorkWatch, DoneOnceTheCursorStaysOffForTheQuietTime)
{
    // One look at the watch: the time in milliseconds, whether work was running then, and the
    // answer that look must give.
    struct Step {
        int64_t At;
        bool Busy;
        TWorkWatch::TState Expected;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
    };
    // Quiet time counts from the first look that found no work, not from the last busy one. In
    // BusyThenQuiet the last busy look is at 500 and the first quiet one at 600, so the end comes
    // at 900, not 800. In the break case the look at 260 opens a new span: 500 is 240 into it, 560
    // exactly 300.
    const Case cases[] = {
        { "NeverBusy", { { 0, false, Waiting }, { 299, false, Waiting }, { 300, false, Done } } },
        { "BusyThenQuiet",
            { { 0, true, Waiting }, { 500, true, Waiting }, { 600, false, Waiting }, { 899, false, Waiting },
                { 900, false, Done } } },
        { "ABreakStartsTheQuietTimeAgain",
            { { 0, false, Waiting }, { 250, true, Waiting }, { 260, false, Waiting }, { 500, false, Waiting },
                { 560, false, Done } } },
        { "BusyToTheEnd", { { 0, true, Waiting }, { 1999, true, Waiting }, { 2000, true, TimedOut } } },
        // Quiet wins over the time-out when both hold at once.
        { "QuietAtTheTimeOut", { { 1700, false, Waiting }, { 2000, false, Done } } },
    };
    for (const Case& c : cases) {
        // Start 0, quiet time 300, time-out 2000. The watch remembers earlier looks, so each case
        // needs a new one.
        TWorkWatch watch(0, 300, 2000);
        for (const Step& s : c.Steps)
            EXPECT_EQ(watch.Tick(s.At, s.Busy), s.Expected) << c.Name << " at " << s.At;
    }
    // After Restart the quiet time counts from the next look; the time-out
    // still from the start.
    TWorkWatch watch(0, 300, 2000);
    EXPECT_EQ(watch.Tick(100, false), Waiting);
    // Quiet since 100 would be enough at 400. The restart drops that span, so the look at 400
    // opens a new one, 299 long at 699 and 300 long at 700.
    watch.Restart(350);
    EXPECT_EQ(watch.Tick(400, false), Waiting);
    EXPECT_EQ(watch.Tick(699, false), Waiting);
    EXPECT_EQ(watch.Tick(700, false), Done);
    // A restart also makes a watch that has answered Done wait again. The look at 2000 is only 100
    // after this restart but 2000 after the start, and that is what counts for the time-out.
    watch.Restart(1900);
    EXPECT_EQ(watch.Tick(2000, true), TimedOut);
}

TEST(HostScriptPictures, FurtherWindowsAreNumberedBeforeTheExtension)
{
    EXPECT_EQ(PictureFileName("/tmp/a/shot.png", 1), "/tmp/a/shot.png");
    EXPECT_EQ(PictureFileName("/tmp/a/shot.png", 2), "/tmp/a/shot-2.png");
    // The dot in the folder name is no extension; without one in the file name the number goes to
    // the end.
    EXPECT_EQ(PictureFileName("/tmp/a.b/shot", 3), "/tmp/a.b/shot-3");
    EXPECT_EQ(PictureFileName("x.tar.png", 2), "x.tar-2.png");
}

// The colour in the middle tells the busy form's states apart: red while its work is unfinished,
// blue once it has ended.
QColor centre(const QImage& img)
{
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// The script inside a host of the test package; the test says when time
// passes and when the work ends.
class HostScriptTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        makeHost();
        loadTestPlugin();
        host->show();
    }
    // The variable and the cursor belong to the whole process, and a test whose work never ends
    // leaves both set, so they are put back here for the next test. The script was built on the
    // host and goes before the base class cleans up.
    void TearDown() override
    {
        qunsetenv("KELVO_TESTPLUGIN_BUSY_MS");
        Screen()->SetCursor(crDefault);
        script.reset();
        HostFixture::TearDown();
    }
    // The callbacks are set before Begin because a script can finish inside it. A second call
    // destroys the previous script, so a reference returned earlier must not be used after it. An
    // empty File means the default picture name; a run without pictures has to build its own
    // script.
    THostScript& start(const QString& Entry, const QString& File = QString())
    {
        script = std::make_unique<THostScript>(*host, Entry, File.isEmpty() ? shot() : File, 20000);
        script->OnMessage = [this](const QString& m) { messages << m; };
        script->OnFinished = [this](int s) { status = s; };
        script->Begin();
        return *script;
    }
    QString shot(int Index = 1) const { return PictureFileName(dir.filePath("shot.png"), Index); }

    std::unique_ptr<THostScript> script;
    QStringList messages;
    // Stays -1 until OnFinished is called; the statuses the tests expect are 0, 1 and 2.
    int status = -1;
};

TEST_F(HostScriptTest, WaitsForTheWorkThenPicturesEveryWindow)
{
    qputenv("KELVO_TESTPLUGIN_BUSY_MS", "-1"); // the test ends the work
    findAction(host->ToolsMenu(), "Show Test Form")->trigger(); // docked
    THostScript& s = start("Show Busy Form");
    EXPECT_EQ(counter("testplugin.busyWizardExecuted"), 1);
    // Without a wait cursor at this point the two polls below would prove nothing about waiting.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    s.Poll(1000);
    s.Poll(5000);
    EXPECT_FALSE(s.Finished()) << "the wait cursor is still on";
    EXPECT_FALSE(QFile::exists(shot()));

    Screen()->SetCursor(crDefault);
    // The quiet time opens at this poll, the first to see the cursor off: 5399 is 299 later and
    // still waits, 5400 is 300 later and ends the run.
    s.Poll(5100);
    s.Poll(5399);
    EXPECT_FALSE(s.Finished());
    s.Poll(5400);
    ASSERT_TRUE(s.Finished());
    EXPECT_EQ(status, 0) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty());

    // The main window with its docked form, then the floating form.
    const QImage main(shot());
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(main.size(), host->size());
    QDockWidget* docked = nullptr;
    for (QDockWidget* d : host->findChildren<QDockWidget*>())
        if (d->windowTitle() == "Test Dock Form")
            docked = d;
    ASSERT_NE(docked, nullptr);
    EXPECT_FALSE(docked->isFloating());
    // The picture has the size of the host, as checked above, so a point in host coordinates is
    // also the pixel to look at.
    const QPoint inDock = docked->mapTo(host.get(), docked->rect().center());
    EXPECT_EQ(main.pixelColor(inDock), QColor(0x20, 0xA0, 0x60));
    const QImage floating(shot(2));
    ASSERT_FALSE(floating.isNull());
    // Still red: the test took the cursor away itself, the form's own work never ended.
    EXPECT_EQ(centre(floating), QColor(0xD0, 0x20, 0x20));
    EXPECT_FALSE(QFile::exists(shot(3)));
}

TEST_F(HostScriptTest, ShowAloneRunsTheEntryAndLetsTheHostGoOn)
{
    // Built here because start() would replace the empty picture name. No Poll follows, so the
    // script has to finish within Begin.
    THostScript s(*host, "Show Test Form", QString(), 20000);
    int finished = -1;
    s.OnFinished = [&](int status) { finished = status; };
    s.Begin();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(counter("testplugin.wizardExecuted"), 1);
    EXPECT_TRUE(host->isVisible());
    EXPECT_FALSE(QFile::exists(shot()));
}

TEST_F(HostScriptTest, GivesUpAtTheTimeOutAndStillTakesThePictures)
{
    qputenv("KELVO_TESTPLUGIN_BUSY_MS", "-1");
    THostScript& s = start("Show Busy Form");
    // The time-out is the 20000 given in start(): one millisecond less still waits, the value
    // itself ends the run although work goes on.
    s.Poll(19999);
    EXPECT_FALSE(s.Finished());
    s.Poll(20000);
    ASSERT_TRUE(s.Finished());
    EXPECT_EQ(status, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("not done after 20 s")) << messages[0].toStdString();
    EXPECT_TRUE(QFile::exists(shot()));
    EXPECT_TRUE(QFile::exists(shot(2)));
}

TEST_F(HostScriptTest, EntryThatCannotRunEndsAtOnceWithoutPictures)
{
    struct Case {
        const char* Entry;
        const char* Says;
    };
    for (const Case& c : { Case { "No Such Entry", "The Tools menu has no entry \"No Such Entry\"." },
             Case { "Disabled Test Command", "The menu entry \"Disabled Test Command\" is disabled." } }) {
        // Both members outlive a script, so what the previous case left would otherwise be taken
        // for this one's result.
        messages.clear();
        status = -1;
        const THostScript& s = start(c.Entry);
        EXPECT_TRUE(s.Finished()) << c.Entry;
        EXPECT_EQ(status, 2) << c.Entry;
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(c.Says)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("Its entries: \"Show Test Form\", \"Show Busy Form\""))
            << messages[0].toStdString();
        EXPECT_FALSE(QFile::exists(shot()));
    }
    EXPECT_EQ(counter("testplugin.disabledExecuted"), 0);
}

TEST_F(HostScriptTest, ReportedErrorAndUnwritablePictureGiveStatusOne)
{
    // With no entry named the script runs nothing and goes straight to waiting for quiet, here
    // from 1000 to 1300. The reported error changes the status but does not keep the picture from
    // being written.
    THostScript& s = start(QString());
    s.ErrorReported();
    s.Poll(1000);
    s.Poll(1300);
    ASSERT_TRUE(s.Finished());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(QFile::exists(shot()));

    status = -1;
    // This replaces the first script, so s is not used from here on. The messages are not cleared:
    // exactly one afterwards means that the error reported to the first script added none.
    THostScript& t = start(QString(), dir.filePath("no/such/folder/shot.png"));
    t.Poll(1000);
    t.Poll(1300);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("could not be written")) << messages[0].toStdString();
}

// The real host, offscreen, as a script runs it, on a 1280 x 800 screen.
class HostScriptProcess : public HostFixture {
protected:
    // Describes the screen in a file for Qt's offscreen platform, so sizes do not depend on the
    // machine. Empty BusyMs or ScaleFactor leaves its variable out of the added ones. The file is
    // closed before the host starts, so that the child reads it complete.
    int run(const QStringList& Args, QString* Err, const QString& BusyMs = QString(),
        const QString& ScaleFactor = QString())
    {
        QList<QPair<QString, QString>> env;
        if (!BusyMs.isEmpty())
            env.append({ "KELVO_TESTPLUGIN_BUSY_MS", BusyMs });
        if (!ScaleFactor.isEmpty())
            env.append({ "QT_SCALE_FACTOR", ScaleFactor });
        const QString screens = dir.filePath("screens.json");
        QFile f(screens);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({ "screens": [ { "name": "s", "x": 0, "y": 0, "width": 1280, "height": 800,
                    "logicalDpi": 96, "logicalBpi": 96, "dpr": 1 } ] })");
        f.close();
        env.append({ "QT_QPA_PLATFORM", "offscreen:configfile=" + screens });
        return runHost(Args, Err, {}, env);
    }
    QString shot(int Index = 1) const { return PictureFileName(dir.filePath("out.png"), Index); }
};

TEST_F(HostScriptProcess, ShowAndScreenshotPictureTheWindowsOnceTheWorkIsDone)
{
    QString err;
    EXPECT_EQ(run({ "--show", "Show Busy Form", "--screenshot", shot() }, &err, "400"), 0)
        << err.toStdString();
    const QImage main(shot());
    EXPECT_EQ(main.size(), QSize(1024, 700));
    // The floating form turns blue when its work ends: the picture waited.
    EXPECT_EQ(centre(QImage(shot(2))), QColor(0x20, 0x40, 0xD0));
    EXPECT_FALSE(QFile::exists(shot(3)));
    EXPECT_FALSE(QFile::exists(dir.filePath("config/kelvo/desktop.ini"))) << "the desktop is left alone";
}

// At any scale factor the main window and a floating window fit the
// screen's 1280 x 800 device pixels.
TEST_F(HostScriptProcess, WindowsFitTheScreenAtAnyScaleFactor)
{
    for (const char* scale : { "1", "1.5", "2", "3" }) {
        // Pictures of the previous scale would let a run that wrote none pass.
        QFile::remove(shot());
        QFile::remove(shot(2));
        QString err;
        ASSERT_EQ(run({ "--show", "Show Busy Form", "--screenshot", shot() }, &err, "50", scale), 0)
            << err.toStdString();
        for (int index : { 1, 2 }) {
            const QImage picture(shot(index));
            ASSERT_FALSE(picture.isNull()) << scale << " " << index;
            // The logical screen is rounded to whole pixels: 1280 / 3 is 427.
            EXPECT_LE(picture.width(), 1282) << "scale " << scale << ", window " << index;
            // Rounding can add a pixel: 800 / 3 becomes 267, and 267 * 3 is 801. The bound
            // therefore leaves two pixels more than the screen has.
            EXPECT_LE(picture.height(), 802) << "scale " << scale << ", window " << index;
        }
    }
}

TEST_F(HostScriptProcess, ScriptedRunEndsWithItsStatus)
{
    struct Case {
        QStringList Args;
        QString BusyMs;
        int Status;
        const char* StderrHas;
        // Pictures are numbered from 1 without gaps, so the files up to this number must exist and
        // those above it must not.
        int Pictures;
    };
    const Case cases[] = {
        { { "--screenshot", shot() }, {}, 0, "", 1 },
        { { "--show", "No Such Entry", "--screenshot", shot() }, {}, 2, "has no entry \"No Such Entry\"", 0 },
        // A modal dialog is pictured from within its own event loop, and
        // the host still ends.
        { { "--show", "Show Modal Dialog", "--screenshot", shot() }, {}, 0, "", 2 },
        { { "--show", "Show Busy Form", "--screenshot", shot(), "--screenshot-timeout", "1" }, "-1", 1,
            "not done after 1 s", 2 },
    };
    for (const Case& c : cases) {
        for (int i = 1; i <= 3; ++i)
            QFile::remove(shot(i));
        QString err;
        EXPECT_EQ(run(c.Args, &err, c.BusyMs), c.Status)
            << c.Args.join(' ').toStdString() << err.toStdString();
        EXPECT_TRUE(err.contains(c.StderrHas)) << err.toStdString();
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(QFile::exists(shot(i)), i <= c.Pictures) << c.Args.join(' ').toStdString() << " " << i;
    }
}

// With the real news add-in and the sample news site: the picture is taken
// once the window's first refresh has read all three feeds.
TEST_F(HostScriptProcess, NewsWindowPictureWaitsForTheFirstRefresh)
{
    // The server writes the add-in's settings into the private config home that runHost uses, so
    // they must exist before the host starts.
    kelvotest::FixtureServer site(kelvotest::sourcePath("scripts/fixtures/news_server.py"),
        { "--write-settings", dir.filePath("config/KelvoSoftware/VorevAvu.ini") });
    ASSERT_TRUE(site.ok()) << site.errorText().toStdString();
    QString err;
    EXPECT_EQ(runHost({ "--show", "Kelvo What's New", "--screenshot", shot() }, &err,
                  { QStringLiteral(KELVO_NEWS_PLUGIN) }),
        0)
        << err.toStdString();

    // The server logs each request before answering it; the lines are in
    // the pipe once the host is gone.
    QStringList asked;
    // Up to 100 looks with 20 ms between them, about two seconds. The list is rebuilt from the
    // whole output each time, so no request is counted twice.
    for (int tries = 0; tries < 100 && asked.size() < 3; ++tries) {
        if (tries > 0)
            QThread::msleep(20);
        QCoreApplication::processEvents();
        asked.clear();
        for (const QString& line : site.output().split('\n'))
            if (line.startsWith("GET "))
                asked << line.mid(4).section('?', 0, 0);
    }
    EXPECT_EQ(
        asked, (QStringList { "/site/productquery.asp", "/rss/kelvo.xml", "/1/statuses/user_timeline.rss" }));
    // The entry dated today carries its new-entry star: the list was filled
    // before the picture was taken.
    const QImage img = QImage(shot()).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(img.isNull());
    int gold = 0;
    for (int y = 140; y < img.height(); ++y)
        for (int x = img.width() / 2; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Adds 1 for a strong yellow pixel: (255, 200, 0) counts, white does not because its
            // blue is too high.
            gold += c.red() > 200 && c.green() > 140 && c.blue() < 100;
        }
    EXPECT_GT(gold, 20);
}

} // namespace
