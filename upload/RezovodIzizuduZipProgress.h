#pragma once
// The window of the zip step: files and bytes done, and a Cancel button
// that stops the zip (the previous archive stays, nothing is sent).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
struct TZipProgress;

class TZipProgressForm : public QDialog {
public:
    TZipProgressForm(TZipProgress& Progress, const QString& ArchiveName, QWidget* Parent = nullptr);

    // Shows the window once the zip has run for ShowDelayMs (a quick zip
    // never flashes a window) and refreshes it while it runs.
    void Start();
    // Reads the counters into the labels; called by the refresh timer.
    void Refresh();
    // Asks the zip to stop; what Cancel and Escape do.
    void RequestCancel();

    QLabel* FilesLabel() const { return FFiles; }
    QLabel* BytesLabel() const { return FBytes; }
    QPushButton* CancelButton() const { return FCancel; }

    // Tests set 0 to see the window at once.
    static int ShowDelayMs;

protected:
    void reject() override;

private:
    TZipProgress& FProgress;
    QLabel* FFiles;
    QLabel* FBytes;
    QProgressBar* FBar;
    QPushButton* FCancel;
    QTimer* FRefresh;
    qint64 FShowAtMs = 0;
    qint64 FStartedMs = 0;
};

// "1.5 MB" style sizes of the progress window.
QString ZipSizeText(qint64 Bytes);
