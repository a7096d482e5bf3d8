// The progress dialog: the one place where the engine meets widgets. The
// protocol handlers reach it only through the helpers below, and the dialog
// is built (and its labels filled) also when it is not shown.

#include "RezovodIzizuduWcAnimation.h"
#include "RezovodIzizuduWebCopy.h"
#include "RezovodIzizuduWebCopyInternal.h"

#include "classlib/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {
// Builds, updates and tears down the progress dialog of a copy run. CreateForm makes the widgets
// and keeps raw pointers to them; ForgetForm clears those pointers together, so the update helpers
// test for null and go on working without a dialog. During a transfer ReportBlock calls
// UpdateProgress, which sets the bar, labels and caption. A cancel travels the other way:
// CancelClick sets FCancelled, which the transfer code polls, and FinishOpenButtons later turns
// the same button into Close.
constexpr int kFormWidth = 300;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

QLabel* makeLabel(QWidget* parent, const QString& text, int top)
{
    auto* l = new QLabel(text, parent);
    l->move(10, top);
    l->adjustSize();
    return l;
}

// Does nothing on a null label, so progress can be reported after ForgetForm has cleared the
// pointers.
void setAutoLabel(QLabel* l, const QString& text)
{
    if (!l)
        return;
    l->setText(text);
    l->adjustSize();
}
} // namespace

namespace {
// The application's main window, when it has one showing: the dialog
// belongs to it (stays with it, above it), without blocking it.
QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}
} // namespace

TWcProgressForm::TWcProgressForm(TRezovodIzizuduWebCopy* Copy)
    : TForm(mainWindow())
    , Copy(Copy)
{
    setModal(false);
}

// Does not call the base class: QDialog's own closeEvent would call reject(), which would lead
// back into CancelClick and close().
void TWcProgressForm::closeEvent(QCloseEvent* Event)
{
    bool canClose = true;
    Copy->FormCloseQuery(this, canClose);
    if (canClose)
        Event->accept();
    else
        Event->ignore();
}

void TWcProgressForm::reject()
{
    // Escape is the cancel button while the dialog shows one; otherwise it
    // behaves like the title-bar close button.
    if (Copy->CancelButton() && Copy->DlgShowCancel()) {
        Copy->CancelClick();
        return;
    }
    bool canClose = true;
    Copy->FormCloseQuery(this, canClose);
    if (canClose)
        QDialog::reject();
}

void TRezovodIzizuduWebCopy::CreateForm()
{
    DestroyForm();
    const int x = (FShowTime ? 20 : 0) + (FShowElapsedTime ? 20 : 0);
    const int height = 188 + x - (FDlgShowCancel ? 0 : 20);
    const int t = FShowFileName ? 80 : 60;
    const int buttonRow = x + (FShowFileName ? 140 : 120);

    auto* form = new TWcProgressForm(this);
    FForm = form;
    // A main window that closes takes its dialogs with it: forget them then.
    QObject::connect(form, &QObject::destroyed, [this, alive = FAlive, form] {
        if (*alive && FForm == form)
            ForgetForm();
    });
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // The window manager adds the title bar; the client area is what the
    // layout rules size.
    form->setFixedSize(kFormWidth, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        form->move(avail.center() - QPoint(kFormWidth / 2, height / 2));
    }
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FDlgShowCloseBtn)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (FShowDialogOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    form->setWindowFlags(flags);

    FFileLbl = new QLabel(FDlgFileLabel, form);
    FFileLbl->setGeometry(10, 80, kFormWidth - 20, FFileLbl->sizeHint().height());
    FFileLbl->setVisible(FShowFileName);
    FSizeLbl = makeLabel(form, FDlgProgressLabel, t + 20);
    FRateLbl = makeLabel(form, FDlgRateLabel, t + 40);
    FTimeLbl = makeLabel(form, FDlgTimeLabel, t + 60);
    FTimeLbl->setVisible(FShowTime);
    FElapsedTimeLbl = makeLabel(form, FDlgElapsedTimeLabel, t + 80);
    FElapsedTimeLbl->setVisible(FShowElapsedTime);

    FAnim = new TWcAnimation(form);
    FAnim->move(10, 0);
    FAnim->SetClip(TWcClip::wcDownload);
    FAnim->Play();

    FCancelBtn = new QPushButton(FDlgCancel, form);
    FCancelBtn->setGeometry(kFormWidth - kButtonWidth - 10, buttonRow, kButtonWidth, kButtonHeight);
    FitButtonText(FCancelBtn);
    FCancelBtn->setVisible(FDlgShowCancel);
    FCancelBtn->setAutoDefault(false);
    QObject::connect(FCancelBtn, &QPushButton::clicked, form, [this] { CancelClick(); });
    FCancelIsClose = false;

    const int folderLeft = kFormWidth - 2 * kButtonWidth - 20;
    if (FShowOpenFolder) {
        FBtnShowFolder = new QPushButton(FDlgOpenFolder, form);
        FBtnShowFolder->setGeometry(folderLeft, buttonRow, kButtonWidth, kButtonHeight);
        FitButtonText(FBtnShowFolder);
        FBtnShowFolder->setEnabled(false);
        QObject::connect(FBtnShowFolder, &QPushButton::clicked, form, [this] { OpenFolder(); });
    }
    if (FShowOpenFile) {
        const int left = FShowOpenFolder ? folderLeft - kButtonWidth - 10 : folderLeft;
        FBtnShowFile = new QPushButton(FDlgOpenFile, form);
        FBtnShowFile->setGeometry(left, buttonRow, kButtonWidth, kButtonHeight);
        FitButtonText(FBtnShowFile);
        FBtnShowFile->setEnabled(false);
        QObject::connect(FBtnShowFile, &QPushButton::clicked, form, [this] { OpenFile(); });
    }

    FProgress = new QProgressBar(form);
    FProgress->setGeometry(10, 60, kFormWidth - 20, 12);
    FProgress->setRange(0, 100);
    FProgress->setValue(0);
    FProgress->setTextVisible(false);

    FFormClosed = false;
    form->setWindowTitle(FDlgCaption + QStringLiteral(" ..."));
    FCancelled = false;
    if (FShowDialog) {
        if (OnBeforeDialogShow)
            OnBeforeDialogShow(this, form);
        form->show();
        if (FAlwaysOnTop) {
            form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            form->show();
            form->raise();
        }
    }
}

void TRezovodIzizuduWebCopy::ForgetForm()
{
    FForm = nullptr;
    FProgress = nullptr;
    FFileLbl = FSizeLbl = FRateLbl = FTimeLbl = FElapsedTimeLbl = nullptr;
    FCancelBtn = FBtnShowFile = FBtnShowFolder = nullptr;
    FAnim = nullptr;
}

void TRezovodIzizuduWebCopy::DestroyForm()
{
    if (!FForm)
        return;
    TForm* form = FForm;
    // The pointers are cleared before the form is hidden and deleted, so code that runs meanwhile
    // finds no dialog instead of a dying one.
    ForgetForm();
    form->hide();
    // The form may be on the stack of one of its own buttons' handlers.
    form->deleteLater();
}

void TRezovodIzizuduWebCopy::CloseAndFreeForm()
{
    if (FForm)
        FForm->hide();
    DestroyForm();
}

// The handler runs before FCancelled is set, so it still sees the run as not cancelled. Nothing is
// stopped here; the transfer code notices the flag at its next check.
void TRezovodIzizuduWebCopy::CancelClick()
{
    if (OnCopyCancel)
        OnCopyCancel(this);
    FCancelled = true;
    if (FForm) {
        // Goes through closeEvent and may be refused; the flag set above counts all the same.
        FForm->close();
        // After the run the button is "Close": a closed dialog is freed.
        if (FCancelIsClose && !FRunning)
            DestroyForm();
    }
}

void TRezovodIzizuduWebCopy::FormCloseQuery(TObject*, bool& CanClose)
{
    // With neither a title-bar close button nor a finished run the close is refused, so the dialog
    // stays up after a cancel until the run lets go of it.
    CanClose = FDlgShowCloseBtn || FCancelIsClose;
}

void TRezovodIzizuduWebCopy::OpenFile()
{
    ShellOpen(FLastFile);
    CloseAndFreeForm();
    FFormClosed = true;
}

void TRezovodIzizuduWebCopy::OpenFolder()
{
    ShellOpen(FLastDir);
    CloseAndFreeForm();
    FFormClosed = true;
}

void TRezovodIzizuduWebCopy::FinishOpenButtons()
{
    if (!FForm)
        return;
    FCancelBtn->setText(FDlgClose);
    FitButtonText(FCancelBtn);
    FCancelIsClose = true;
    FAnim->Stop();
    if (!FCancelled) {
        if (FBtnShowFile)
            FBtnShowFile->setEnabled(true);
        if (FBtnShowFolder)
            FBtnShowFolder->setEnabled(true);
    }
}

void TRezovodIzizuduWebCopy::SetCaptionWord(const QString& Word)
{
    if (FForm)
        FForm->setWindowTitle(Word + QStringLiteral(" ..."));
}

void TRezovodIzizuduWebCopy::SetClip(TWcClip Clip)
{
    if (FAnim) {
        FAnim->SetClip(Clip);
        FAnim->Play();
    }
}

QString TRezovodIzizuduWebCopy::FileCounter() const
{
    // A single item needs no counter. With FFileNum 2, five active items and the label "of", the
    // result is "2 of 5 : ".
    if (FItems->Count() < 2)
        return {};
    return QStringLiteral("%1 %2 %3 : ").arg(FFileNum).arg(FDlgFileOfLabel).arg(FItems->ActiveItems());
}

void TRezovodIzizuduWebCopy::SetFileLine(
    const QString& Name, const QString& ServerWord, const QString& Server)
{
    if (!FFileLbl)
        return;
    QString text = FDlgFileLabel + QLatin1Char(' ') + FileCounter() + Name;
    if (!ServerWord.isEmpty())
        text += QLatin1Char(' ') + ServerWord + QLatin1Char(' ') + Server;
    FFileLbl->setText(text);
}

void TRezovodIzizuduWebCopy::SetMarquee(bool On)
{
    // A range of 0 to 0 makes QProgressBar show its busy indicator; UpdateProgress recognises this
    // state by the maximum of 0.
    if (FProgress)
        FProgress->setRange(0, On ? 0 : 100);
}

// Size 0 normally means that the size is unknown; AlwaysOf says that it is known even then, as for
// an empty file. Works without a dialog as well, still refreshing the rate and time strings.
void TRezovodIzizuduWebCopy::UpdateProgress(
    TWcWord Word, uint64_t Done, uint64_t Size, qint64 StartMs, bool AlwaysOf)
{
    int position = FProgress ? FProgress->value() : 0;
    // 32768 of 131072 bytes gives 25. An empty file with AlwaysOf counts as 100, which also avoids
    // dividing by zero; an unknown size keeps the bar's present value.
    if (Size > 0)
        position = int(RoundHalfEven(double(Done) / double(Size) * 100.0));
    else if (AlwaysOf)
        position = 100;
    // Left alone while the bar runs as a marquee. The clamp holds the bar at 100 when more bytes
    // arrive than Size announced.
    if (FProgress && FProgress->maximum() > 0 && (Size > 0 || AlwaysOf))
        FProgress->setValue(std::clamp(position, 0, 100));

    QString size = FDlgProgressLabel + QLatin1Char(' ') + FileSizeFmt(Done);
    if (Size > 0 || AlwaysOf)
        size += QLatin1Char(' ') + FDlgFileOfLabel + QLatin1Char(' ') + FileSizeFmt(Size);
    setAutoLabel(FSizeLbl, size);

    if (FShowCompletion && FForm) {
        const QString& word = Word == TWcWord::wwDownload ? FDlgDwnload
            : Word == TWcWord::wwUpload                   ? FDlgUpload
                                                          : FDlgCopying;
        FForm->setWindowTitle(QStringLiteral("%1 : %2% %3").arg(word).arg(position).arg(FDlgCompleted));
    }

    const qint64 now = TickMs();
    // The start time identifies the transfer: a new value restarts the meter, so the previous
    // file's bytes do not distort the rate.
    if (StartMs != FRateStartMs) {
        FRateStartMs = StartMs;
        FRateMeter.Start(StartMs);
    }
    FRateMeter.Add(now, Done);
    // Never negative, because a negative value would become huge in the casts to uint64_t below.
    const qint64 elapsed = std::max<qint64>(0, now - StartMs);
    FRateStr = FileSizeFmtSpeed(RoundHalfEven(FRateMeter.Rate()));
    setAutoLabel(FRateLbl, FDlgRateLabel + QLatin1Char(' ') + FRateStr);
    // Without a size there is nothing to estimate from; the estimate uses
    // the rate of the last few seconds.
    if (Size > 0 || AlwaysOf) {
        // A negative result means that the meter has no estimate; TimeFmt then gets the elapsed
        // time and the bytes done instead.
        const int64_t left = FRateMeter.MsLeft(Size - Done);
        FTimeLeftStr = left >= 0 ? TimeFmt(uint64_t(left), 0, Size) : TimeFmt(uint64_t(elapsed), Done, Size);
    } else {
        FTimeLeftStr.clear();
    }
    setAutoLabel(FTimeLbl, FDlgTimeLabel + QLatin1Char(' ') + FTimeLeftStr);
    FElapsedTimeStr = TimeFmt(uint64_t(elapsed), 0, Size);
    setAutoLabel(FElapsedTimeLbl, FDlgElapsedTimeLabel + QLatin1Char(' ') + FElapsedTimeStr);
}

void TRezovodIzizuduWebCopy::ReportBlock(
    TWcWord Word, uint64_t Done, uint64_t Size, qint64 StartMs, bool AlwaysOf)
{
    // Updated before the handler is called, so the handler finds the rate and time strings of this
    // very block.
    UpdateProgress(Word, Done, Size, StartMs, AlwaysOf);
    if (OnCopyProgress)
        OnCopyProgress(this, FFileNum, Done, Size);
}
