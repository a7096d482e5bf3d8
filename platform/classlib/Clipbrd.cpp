/*
 * Moves text and binary data between the program and the system clipboard, with each format number
 * translated to a MIME type. SetAsText and SetData both end in Put, which fills FPending while
 * FOpenCount is above zero and otherwise publishes at once; the outermost Close hands FPending
 * over. The ByName methods turn the name into a number through the mutex-guarded g_formatNames and
 * then take the numbered path.
 */
#include "classlib/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <mutex>
#include <vector>

namespace {

constexpr unsigned kFirstPrivateFormat = 0xC000;

std::mutex g_formatsMutex;
std::vector<QString> g_formatNames; // index + 0xC000 = format number

// Gives nullptr when the application object is absent or a plain QCoreApplication, as in a console
// program, so callers have to test the result.
QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

} // namespace

unsigned RegisterClipboardFormat(const QString& Name)
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    // A name's position fixes its number, so entries are appended and not moved or removed: the
    // first name gets 0xC000, the third 0xC002.
    for (size_t i = 0; i < g_formatNames.size(); ++i)
        if (g_formatNames[i].compare(Name, Qt::CaseInsensitive) == 0)
            return kFirstPrivateFormat + unsigned(i);
    g_formatNames.push_back(Name);
    return kFirstPrivateFormat + unsigned(g_formatNames.size() - 1);
}

QString ClipboardFormatName(unsigned Format)
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    if (Format < kFirstPrivateFormat || Format - kFirstPrivateFormat >= g_formatNames.size())
        return QString();
    return g_formatNames[Format - kFirstPrivateFormat];
}

QString ClipboardFormatMimeType(unsigned Format)
{
    if (Format == CF_TEXT || Format == CF_UNICODETEXT)
        return QStringLiteral("text/plain");
    if (Format == CF_HDROP)
        return QStringLiteral("text/uri-list");
    if (Format == CF_BITMAP)
        return QStringLiteral("application/x-qt-image");
    const QString name = ClipboardFormatName(Format);
    // A number without a name is put into the type in decimal, so 0xC005 ends in 49157.
    if (name.isEmpty())
        return QStringLiteral("application/x-kelvo-format-%1").arg(Format);
    // MIME types cannot hold blanks or '/': keep the name readable otherwise.
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() || c == '-' || c == '.' || c == '+' || c == '_') ? c : QChar('_');
    return QStringLiteral("application/x-kelvo-") + safe;
}

TClipboard::TClipboard() = default;

TClipboard::~TClipboard() = default;

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}

void TClipboard::Open()
{
    // Only the outermost Open starts a fresh QMimeData; nested calls raise the count and keep what
    // has been gathered.
    if (FOpenCount++ == 0)
        FPending = std::make_unique<QMimeData>();
}

void TClipboard::Close()
{
    if (FOpenCount == 0)
        return;
    if (--FOpenCount == 0 && FPending) {
        // setMimeData takes ownership, hence the release; without a clipboard the reset below
        // deletes the gathered data.
        if (QClipboard* cb = SystemClipboard())
            cb->setMimeData(FPending.release());
        FPending.reset();
    }
}

void TClipboard::Clear()
{
    if (FOpenCount > 0) {
        FPending = std::make_unique<QMimeData>();
        return;
    }
    if (QClipboard* cb = SystemClipboard())
        cb->clear();
}

void TClipboard::Put(const QString& Mime, const QByteArray& Data, bool IsText)
{
    // For text, Mime is not used because setText picks the type itself, and Data has to be UTF-8.
    if (FOpenCount > 0) {
        if (IsText)
            FPending->setText(QString::fromUtf8(Data));
        else
            FPending->setData(Mime, Data);
        return;
    }
    auto* md = new QMimeData;
    if (IsText)
        md->setText(QString::fromUtf8(Data));
    else
        md->setData(Mime, Data);
    if (QClipboard* cb = SystemClipboard())
        cb->setMimeData(md);
    else
        delete md;
}

QString TClipboard::AsText() const
{
    // Reads go to the system clipboard and not to FPending, so values set since Open show up only
    // after the outermost Close.
    QClipboard* cb = SystemClipboard();
    return cb ? cb->text() : QString();
}

void TClipboard::SetAsText(const QString& Value)
{
    Put(QStringLiteral("text/plain"), Value.toUtf8(), true);
}

bool TClipboard::HasFormat(unsigned Format) const
{
    QClipboard* cb = SystemClipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (!md)
        return false;
    if (Format == CF_TEXT || Format == CF_UNICODETEXT)
        return md->hasText();
    return md->hasFormat(ClipboardFormatMimeType(Format));
}

QByteArray TClipboard::GetData(unsigned Format) const
{
    QClipboard* cb = SystemClipboard();
    const QMimeData* md = cb ? cb->mimeData() : nullptr;
    if (!md)
        return QByteArray();
    if (Format == CF_TEXT || Format == CF_UNICODETEXT)
        return md->text().toUtf8();
    return md->data(ClipboardFormatMimeType(Format));
}

void TClipboard::SetData(unsigned Format, const QByteArray& Data)
{
    const bool text = Format == CF_TEXT || Format == CF_UNICODETEXT;
    Put(ClipboardFormatMimeType(Format), Data, text);
}

bool TClipboard::HasFormatName(const QString& Name) const
{
    // Asking about a new name also registers it and uses up a number.
    return HasFormat(RegisterClipboardFormat(Name));
}

QByteArray TClipboard::GetDataByName(const QString& Name) const
{
    return GetData(RegisterClipboardFormat(Name));
}

void TClipboard::SetDataByName(const QString& Name, const QByteArray& Data)
{
    SetData(RegisterClipboardFormat(Name), Data);
}
