/*
 * Shows how far a running zip has got and lets the user stop it. The form and the code doing the
 * zipping share one TZipProgress: the form reads its counters and writes only CancelRequested.
 * Construction builds the widgets, Start() begins the timer, and from then on Refresh() both
 * updates the texts and decides when the window first appears.
 */
#include "RezovodIzizuduZipProgress.h"

#include "RezovodIzizuduZipWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int TZipProgressForm::ShowDelayMs = 400;

// Picks the unit by whole powers of 1024, then rounds to one decimal: 1023 stays "1023 bytes",
// 1536 becomes "1.5 KB", and 1048575 is still below the MB limit, so it reads "1024.0 KB".
QString ZipSizeText(qint64 Bytes)
{
    // The user's decimal separator; no thousands separator ("1023.5 KB").
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    if (Bytes < 1024)
        return QCoreApplication::translate("TZipProgressForm", "%1 bytes").arg(loc.toString(Bytes));
    if (Bytes < 1024 * 1024)
        return QCoreApplication::translate("TZipProgressForm", "%1 KB")
            .arg(loc.toString(double(Bytes) / 1024.0, 'f', 1));
    return QCoreApplication::translate("TZipProgressForm", "%1 MB")
        .arg(loc.toString(double(Bytes) / (1024.0 * 1024.0), 'f', 1));
}

// Progress is kept by reference, so it must outlive the form.
TZipProgressForm::TZipProgressForm(TZipProgress& Progress, const QString& ArchiveName, QWidget* Parent)
    : QDialog(Parent)
    , FProgress(Progress)
{
    setObjectName(QStringLiteral("ZipProgressForm"));
    setWindowTitle(QCoreApplication::translate("TZipProgressForm", "Zipping %1").arg(ArchiveName));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    FFiles = new QLabel(this);
    FFiles->setObjectName(QStringLiteral("FilesLabel"));
    FBytes = new QLabel(this);
    FBytes->setObjectName(QStringLiteral("BytesLabel"));
    FBar = new QProgressBar(this);
    FBar->setRange(0, 1000);
    FBar->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(this);
    FCancel = buttons->addButton(QDialogButtonBox::Cancel);
    FCancel->setObjectName(QStringLiteral("CancelButton"));
    connect(FCancel, &QPushButton::clicked, this, [this] { RequestCancel(); });
    layout->addWidget(FFiles);
    layout->addWidget(FBytes);
    layout->addWidget(FBar);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    FRefresh = new QTimer(this);
    FRefresh->setInterval(100);
    connect(FRefresh, &QTimer::timeout, this, [this] { Refresh(); });
    // Fills the labels before the first tick. The timer is not active yet, so this call cannot
    // show the window.
    Refresh();
}

void TZipProgressForm::Start()
{
    FStartedMs = QDateTime::currentMSecsSinceEpoch();
    FShowAtMs = FStartedMs + ShowDelayMs;
    if (ShowDelayMs <= 0)
        show();
    FRefresh->start();
}

// Works from one copy of the counters per call, so the labels and the bar agree with each other. A
// requested cancel takes precedence over the file count.
void TZipProgressForm::Refresh()
{
    const qint64 files = FProgress.FilesDone;
    const qint64 filesTotal = FProgress.FilesTotal;
    const qint64 bytes = FProgress.BytesDone;
    const qint64 bytesTotal = FProgress.BytesTotal;
    if (FProgress.CancelRequested) {
        FFiles->setText(QCoreApplication::translate("TZipProgressForm", "Cancelling..."));
    } else if (filesTotal == 0) {
        FFiles->setText(QCoreApplication::translate("TZipProgressForm", "Collecting the project's files..."));
    } else {
        FFiles->setText(
            QCoreApplication::translate("TZipProgressForm", "%1 of %n files", nullptr, int(filesTotal))
                .arg(files));
    }
    FBytes->setText(QCoreApplication::translate("TZipProgressForm", "%1 of %2")
                        .arg(ZipSizeText(bytes), ZipSizeText(bytesTotal)));
    // Thousandths, to match the bar's range: 3 MB of 8 MB gives 375. A total of 0, before the
    // sizes are known or when all files are empty, would divide by zero and shows an empty bar
    // instead.
    FBar->setValue(bytesTotal > 0 ? int(1000 * bytes / bytesTotal) : 0);
    if (!isVisible() && FRefresh->isActive() && QDateTime::currentMSecsSinceEpoch() >= FShowAtMs)
        show();
}

// Only raises the flag; the zip notices it at its next check. Refreshing at once shows the
// cancelling text without waiting for a tick, and repeated calls change nothing further.
void TZipProgressForm::RequestCancel()
{
    FProgress.CancelRequested = true;
    FCancel->setEnabled(false);
    Refresh();
}

void TZipProgressForm::reject()
{
    // Escape and the window's close button cancel; the window itself closes
    // when the zip has stopped.
    RequestCancel();
}
