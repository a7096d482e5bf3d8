/*
 * Runs one Tools-menu entry by its text and, when a picture file is named, saves the application's
 * windows and ends the process with a status. StartHostScript queues Begin on the event loop;
 * Begin triggers the entry, and a timer calls Poll, which asks TWorkWatch whether the wait cursor
 * has been off long enough. Poll then writes the pictures and calls Finish, which reports the
 * status through OnFinished. Because an entry may run its own event loop, Poll can complete the
 * whole script while Begin is still inside the entry.
 */
#include "HostScript.h"

#include "HostErrors.h"
#include "HostMainWindow.h"
#include "HostOptions.h"
#include "ProjectManager.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

namespace kelvo::host {

TWorkWatch::TWorkWatch(int64_t StartMs, int QuietMs, int TimeoutMs)
    : FStart(StartMs)
    , FQuietFrom(StartMs)
    , FQuietSince(-1)
    , FQuietMs(QuietMs)
    , FTimeoutMs(TimeoutMs)
{
}

void TWorkWatch::Restart(int64_t NowMs)
{
    FQuietFrom = NowMs;
    FQuietSince = -1;
}

// Quiet time starts at the first look that finds the application idle, and a busy look throws it
// away. With a start at 0 and 300 ms of quiet wanted, idle looks at 50 and 350 give Done; a busy
// look at 200 and an idle one at 250 move that to 550. Done is tested before the time-out, so work
// that ends just at the limit still counts as done.
TWorkWatch::TState TWorkWatch::Tick(int64_t NowMs, bool Busy)
{
    if (Busy)
        FQuietSince = -1;
    else if (FQuietSince < 0)
        FQuietSince = std::max(NowMs, FQuietFrom);
    if (FQuietSince >= 0 && NowMs - FQuietSince >= FQuietMs)
        return TState::Done;
    if (NowMs - FStart >= FTimeoutMs)
        return TState::TimedOut;
    return TState::Waiting;
}

// Looks at the direct entries only, not into submenus, and the first match wins. Disabled entries
// are found too, so that Begin can tell a disabled entry from a missing one.
QAction* FindMenuEntry(const QMenu* Tools, const QString& Text)
{
    if (!Tools)
        return nullptr;
    for (QAction* a : Tools->actions())
        if (!a->isSeparator() && !a->menu() && (SameCaption(a->text(), Text) || a->data().toString() == Text))
            return a;
    return nullptr;
}

QStringList MenuEntryTexts(const QMenu* Tools)
{
    QStringList out;
    if (Tools)
        for (const QAction* a : Tools->actions())
            if (!a->isSeparator() && !a->menu() && a->isEnabled())
                out << DisplayCaption(a->text());
    return out;
}

QString PictureFileName(const QString& File, int Index)
{
    if (Index <= 1)
        return File;
    // Only the last extension is split off: "shot.png" with index 2 has the base "shot" and
    // becomes "shot-2.png". A name without an extension just gets the number, and a dot in a
    // folder name does not count as one.
    const QFileInfo fi(File);
    const QString suffix = fi.suffix();
    const QString base = suffix.isEmpty() ? File : File.left(File.size() - suffix.size() - 1);
    return base + QStringLiteral("-%1").arg(Index)
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

std::vector<QWidget*> PicturedWindows(QWidget* Main)
{
    std::vector<QWidget*> others;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == Main || !w->isVisible() || !w->isWindow() || qobject_cast<QMenu*>(w))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        others.push_back(w);
    }
    // Floating dock windows first, then the others, each by title.
    std::stable_sort(others.begin(), others.end(), [](const QWidget* a, const QWidget* b) {
        const bool dockA = qobject_cast<const QDockWidget*>(a) != nullptr;
        const bool dockB = qobject_cast<const QDockWidget*>(b) != nullptr;
        if (dockA != dockB)
            return dockA;
        if (a->windowTitle() != b->windowTitle())
            return a->windowTitle() < b->windowTitle();
        return a->objectName() < b->objectName();
    });
    // Main comes first whatever its state, so the plain file name belongs to the main window.
    std::vector<QWidget*> all { Main };
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

QStringList WritePictures(QWidget* Main, const QString& File, QString* Error)
{
    QStringList written, failed;
    int index = 0;
    for (QWidget* w : PicturedWindows(Main)) {
        // The index also advances past a picture that fails, so the number in a name stays tied to
        // the window's place in the order.
        const QString name = PictureFileName(File, ++index);
        if (w->grab().save(name, "PNG"))
            written << name;
        else
            failed << name;
    }
    if (Error && !failed.isEmpty())
        *Error = QCoreApplication::translate(
            "kelvo::host::THostScript", "The picture could not be written to %1.")
                     .arg(failed.join(QStringLiteral(", ")));
    return written;
}

THostScript::THostScript(
    THostMainWindow& Window, QString ShowMenuText, QString ScreenshotFile, int TimeoutMs, QObject* Parent)
    : QObject(Parent)
    , FWindow(Window)
    , FShowMenuText(std::move(ShowMenuText))
    , FScreenshotFile(std::move(ScreenshotFile))
    , FTimeoutMs(TimeoutMs)
    , FTimer(new QTimer(this))
{
    FClock.start();
    FTimer->setInterval(PollMs);
    connect(FTimer, &QTimer::timeout, this, [this] { Poll(FClock.elapsed()); });
}

THostScript::~THostScript() = default;

void THostScript::Message(const QString& Text)
{
    if (OnMessage)
        OnMessage(Text);
    else
        std::fprintf(stderr, "idehost: %s\n", qPrintable(Text));
}

void THostScript::Finish(int Status)
{
    if (FFinished)
        return;
    // Set before OnFinished is called, so a nested call of Finish or a late Poll does nothing and
    // the status is reported once.
    FFinished = true;
    FTimer->stop();
    if (OnFinished)
        OnFinished(Status);
}

void THostScript::Begin()
{
    QAction* entry = nullptr;
    if (!FShowMenuText.isEmpty()) {
        entry = FindMenuEntry(FWindow.ToolsMenu(), FShowMenuText);
        if (!entry || !entry->isEnabled()) {
            const QStringList texts = MenuEntryTexts(FWindow.ToolsMenu());
            Message(
                (entry ? tr("The menu entry \"%1\" is disabled.") : tr("The Tools menu has no entry \"%1\"."))
                    .arg(FShowMenuText)
                + tr(" Its entries: %1")
                      .arg(texts.isEmpty()
                              ? tr("none")
                              : QLatin1Char('"') + texts.join(QStringLiteral("\", \"")) + QLatin1Char('"')));
            Finish(2);
            return;
        }
    }
    if (!FScreenshotFile.isEmpty()) {
        // Watching before the entry runs: an entry that opens a modal
        // dialog returns only when it closes, and the pictures are taken
        // from within the dialog's own event loop.
        FWatch = std::make_unique<TWorkWatch>(FClock.elapsed(), QuietMs, FTimeoutMs);
        FTimer->start();
    }
    if (entry)
        entry->trigger();
    // The timer may have ended the script from within the entry's own event loop; the watch must
    // not be restarted then.
    if (FFinished)
        return;
    // Time spent inside the entry does not count as quiet: work it left running gets the full
    // quiet time to show its wait cursor.
    if (FWatch)
        FWatch->Restart(FClock.elapsed());
    else
        Finish(0);
}

void THostScript::Poll(int64_t NowMs)
{
    if (FFinished || !FWatch)
        return;
    const TWorkWatch::TState state = FWatch->Tick(NowMs, QGuiApplication::overrideCursor() != nullptr);
    if (state == TWorkWatch::TState::Waiting)
        return;
    // Errors counted so far decide the status, but they do not keep the pictures from being
    // written; neither does a time-out.
    int status = FErrors > 0 ? 1 : 0;
    if (state == TWorkWatch::TState::TimedOut) {
        Message(tr("The work begun at start-up was not done after %1 s; the pictures show the "
                   "windows as they are now.")
                    .arg(FTimeoutMs / 1000.0));
        status = 1;
    }
    QString error;
    WritePictures(&FWindow, FScreenshotFile, &error);
    if (!error.isEmpty()) {
        Message(error);
        status = 1;
    }
    Finish(status);
}

void StartHostScript(THostMainWindow& Window, const HostOptions& Options)
{
    if (!Options.IsScripted())
        return;
    auto* script = new THostScript(
        Window, Options.ShowMenuText, Options.ScreenshotFile, Options.ScreenshotTimeoutMs, &Window);
    if (Options.ScreenshotFile.isEmpty()) {
        // The host goes on as a user started it; a wrong entry is told in
        // the usual error box.
        script->OnMessage = [](const QString& Text) { HostErrors::Show(Text); };
        // Finish is still running inside the script when this is called, so the deletion has to
        // wait for the event loop.
        script->OnFinished = [script](int) { script->deleteLater(); };
    } else {
        // No error box may hold the pictures up; errors are counted.
        HostErrors::SetRecorder([script = QPointer<THostScript>(script)](const QString& Text) {
            std::fprintf(stderr, "Error: %s\n", Text.toLocal8Bit().constData());
            std::fflush(stderr);
            // The recorder stays set independently of the script's life; the guarded pointer turns
            // null when the window takes the script with it.
            if (script)
                script->ErrorReported();
        });
        script->OnFinished = [](int Status) { QCoreApplication::exit(Status); };
    }
    // Begin must run inside the event loop, as QCoreApplication::exit has no effect before the
    // loop has started. With the script as context, the call is dropped if the script is destroyed
    // first.
    QTimer::singleShot(0, script, &THostScript::Begin);
}

} // namespace kelvo::host
