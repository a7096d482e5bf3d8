#pragma once
// Pictures for scripts: --show "MENU TEXT" runs a wizard's menu entry once
// the host has started; --screenshot FILE.png waits until the work begun is
// done, writes the host's windows as pictures and ends the host.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace kelvo::host {

class THostMainWindow;
struct HostOptions;

// Whether the work is done: the application's wait cursor (its override
// cursor) has been off for QuietMs without a break, counted from Start;
// it gives up TimeoutMs after Start. Plain numbers, so it is tested without
// waiting.
class TWorkWatch {
public:
    enum class TState { Waiting, Done, TimedOut };
    TWorkWatch(int64_t StartMs, int QuietMs, int TimeoutMs);
    TState Tick(int64_t NowMs, bool Busy);
    // The quiet time counts again, from the next look after NowMs (the
    // time-out does not).
    void Restart(int64_t NowMs);

private:
    int64_t FStart;
    int64_t FQuietFrom;
    int64_t FQuietSince;
    int FQuietMs;
    int FTimeoutMs;
};

// The Tools-menu entry whose text, or text as shown ("&&" as "&"), is Text;
// null when there is none.
QAction* FindMenuEntry(const QMenu* Tools, const QString& Text);
// The texts of the entries, as shown.
QStringList MenuEntryTexts(const QMenu* Tools);

// FILE for Index 1, FILE-2.png (before FILE's extension) for 2, and so on.
QString PictureFileName(const QString& File, int Index);
// The main window, then every other visible window of the application
// (floating dock windows, dialogs) in a stable order.
std::vector<QWidget*> PicturedWindows(QWidget* Main);
// Writes a picture of each pictured window; returns the files written.
// Error (when given) receives the files that could not be written.
QStringList WritePictures(QWidget* Main, const QString& File, QString* Error);

// The scripted run. Begin from the event loop once the window is shown; it
// ends by calling OnFinished with the exit status (0: done, 1: an error was
// reported, the work did not end in time or a picture was not written,
// 2: the entry could not be run). Without a screenshot file it ends once the
// entry has run, and the host goes on.
class THostScript : public QObject {
    Q_OBJECT
public:
    THostScript(THostMainWindow& Window, QString ShowMenuText, QString ScreenshotFile, int TimeoutMs,
        QObject* Parent = nullptr);
    ~THostScript() override;

    void Begin();
    // One look at the work, at time NowMs (milliseconds, monotonic); the
    // timer calls it, tests may call it directly.
    void Poll(int64_t NowMs);
    bool Finished() const { return FFinished; }

    // Where messages go (standard error unless replaced).
    std::function<void(const QString&)> OnMessage;
    std::function<void(int Status)> OnFinished;
    // Errors reported through the host's error output while the script ran.
    void ErrorReported() { ++FErrors; }

    static constexpr int QuietMs = 300;
    static constexpr int PollMs = 50;

private:
    void Finish(int Status);
    void Message(const QString& Text);

    THostMainWindow& FWindow;
    QString FShowMenuText;
    QString FScreenshotFile;
    int FTimeoutMs;
    QTimer* FTimer = nullptr;
    QElapsedTimer FClock;
    std::unique_ptr<TWorkWatch> FWatch;
    int FErrors = 0;
    bool FFinished = false;
};

// Starts the script of the command line (when it asks for one) on the
// running event loop; with a screenshot, errors go to standard error and the
// host exits with the script's status.
void StartHostScript(THostMainWindow& Window, const HostOptions& Options);

} // namespace kelvo::host
