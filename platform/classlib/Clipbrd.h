#pragma once
// The clipboard: text and binary data under private formats registered by name.

#include "classlib/Classes.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QMimeData;

constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_BITMAP = 2;
constexpr unsigned CF_UNICODETEXT = 13;
constexpr unsigned CF_HDROP = 15;

// A number for a private format name, the same for the same name
// (case-insensitive) for the life of the process; 0xC000 and up. The data
// travels as MIME type "application/x-kelvo-" + name.
unsigned RegisterClipboardFormat(const QString& Name);
// The name of a registered format, empty for unknown numbers.
QString ClipboardFormatName(unsigned Format);
// The MIME type a format number travels as ("text/plain" for text formats).
QString ClipboardFormatMimeType(unsigned Format);

// Outside Open/Close every Set... replaces what the clipboard holds; between
// Open and Close the formats set are gathered and published together at Close.
class TClipboard : public TObject {
public:
    TClipboard();
    ~TClipboard() override;

    void Open();
    void Close();
    void Clear();

    QString AsText() const;
    void SetAsText(const QString& Value);
    bool HasFormat(unsigned Format) const;
    QByteArray GetData(unsigned Format) const;
    void SetData(unsigned Format, const QByteArray& Data);
    // The same by format name.
    bool HasFormatName(const QString& Name) const;
    QByteArray GetDataByName(const QString& Name) const;
    void SetDataByName(const QString& Name, const QByteArray& Data);

private:
    void Put(const QString& Mime, const QByteArray& Data, bool IsText);
    std::unique_ptr<QMimeData> FPending;
    int FOpenCount = 0;
};

TClipboard* Clipboard();
