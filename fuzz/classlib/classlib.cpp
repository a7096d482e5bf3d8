// The class library's text parsers on any input: the first byte picks the
// parser, the rest is its text. Each gives a value or its own error, and a
// delimited split joined and split again gives the same list.
#include "classlib/Classes.h"
#include "classlib/IniFiles.h"
#include "classlib/Registry.h"
#include "classlib/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// One temporary folder serves the whole run. It is made on the first call, and both the INI file
// and the registry store live in it, so each input has to overwrite or remove what the last one
// left.
QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The file is closed when f goes out of scope, so its content is on disk before the caller opens
// the path with a parser.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(data);
}

// The comparison is between two parsed lists, not with the input text, because the joined form may
// be spelled differently from what came in. Delimiter and strictness are set before the text on
// both lists, so both splits follow the same rules.
void FuzzDelimited(const QString& text, QChar delim, bool strict)
{
    TStringList list;
    list.SetDelimiter(delim);
    list.SetStrictDelimiter(strict);
    list.SetDelimitedText(text);
    TStringList again;
    again.SetDelimiter(delim);
    again.SetStrictDelimiter(strict);
    again.SetDelimitedText(list.DelimitedText());
    if (again.ToStringList() != list.ToStringList())
        std::abort();
}

void FuzzIni(const QByteArray& data)
{
    const QString path = Scratch().filePath("fuzz.ini");
    WriteFile(path, data);
    TIniFile ini(path);
    TStringList sections, keys;
    ini.ReadSections(&sections);
    // The caps bound the work to at most 8 sections of 8 keys, 64 pairs, however many the input
    // holds.
    for (int i = 0; i < sections.Count() && i < 8; ++i) {
        ini.ReadSection(sections[i], &keys);
        for (int k = 0; k < keys.Count() && k < 8; ++k) {
            ini.ReadString(sections[i], keys[k], QString());
            ini.ReadInteger(sections[i], keys[k], 0);
        }
    }
    // What is written reads back, whatever was there before.
    ini.WriteString("Fuzz", "Key", "Value");
    // A second object opens the path while ini is still alive, so the write must be visible before
    // ini is destroyed. The lower-case names also require lookups that ignore case.
    TIniFile back(path);
    if (back.ReadString("fuzz", "key", QString()) != QLatin1String("Value"))
        std::abort();
}

void FuzzRegistry(const QByteArray& data)
{
    TRegistry::SetStoreFolder(Scratch().filePath("registry"));
    TRegistry setup;
    const QString file = setup.RootFolder() + "/Fuzz/values.reg";
    QFile::remove(file); // the previous input's store
    if (!setup.OpenKey("\\Fuzz", true))
        std::abort();
    // OpenKey with true comes first so that the key exists; the input then replaces the stored
    // values, and a separate TRegistry reads them.
    WriteFile(file, data);
    TRegistry reg;
    try {
        reg.OpenKey("\\Fuzz", false);
        TStringList names;
        reg.GetValueNames(&names);
        for (int i = 0; i < names.Count() && i < 16; ++i) {
            // A value that can't be read as a string is skipped here, so the loop goes on and the
            // outer handler's file check isn't triggered.
            try {
                reg.ReadString(names[i]);
            } catch (const ERegistryException&) {
            }
        }
    } catch (const ERegistryException&) {
        // A corrupt store stays exactly as it was.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != data)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static int argc = 1;
    static char name[] = "fuzz_classlib";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    // Data[0] needs one byte, and Size - 1 below would wrap around for an empty input.
    if (Size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    const QString text = QString::fromUtf8(rest);
    // A first byte of 13 gives 13 % 6 = 1, the strict semicolon split; remainder 5 falls to
    // default.
    switch (Data[0] % 6) {
    case 0:
        FuzzDelimited(text, QChar(','), false);
        break;
    case 1:
        FuzzDelimited(text, QChar(';'), true);
        break;
    case 2:
        FuzzIni(rest);
        break;
    case 3:
        FuzzRegistry(rest);
        break;
    case 4:
        try {
            if (!std::isfinite(StrToDate(text)))
                std::abort();
        } catch (const EConvertError&) {
        }
        break;
    default:
        StrToIntDef(text, 0);
        StrToInt64Def(text, 0);
        break;
    }
    return 0;
}
