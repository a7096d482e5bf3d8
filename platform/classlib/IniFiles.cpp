/*
 * Reads and edits INI files, keeping untouched lines as they were read. The base class builds
 * typed reads and writes on ReadString and WriteString, which TIniFile implements over a parsed
 * copy in memory. Reads use that copy and do not go to the disk. Writes, erasures and deletions go
 * through Modify, which locks the folder, loads the file again, applies the change and replaces
 * the file, so edits by other processes that take the same lock survive. Section and key names in
 * the parsed copy compare without regard to case.
 */
#include "classlib/IniFiles.h"

#include "classlib/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QCoreApplication>
#include <vector>

// ---------------------------------------------------------------- TCustomIniFile

TCustomIniFile::TCustomIniFile(const QString& FileName)
    : FFileName(FileName)
{
}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    // The empty default makes a missing key and an empty value look alike, so "Count=" gives
    // Default too.
    const QString s = ReadString(Section, Ident, QString());
    return s.isEmpty() ? Default : StrToIntDef(s, Default);
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    // Default travels as 1 or 0, and any non-zero integer reads as true.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const
{
    const QString s = ReadString(Section, Ident, QString());
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok ? v : Default;
}

void TCustomIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value)
{
    // With 15 significant digits 0.1 is written as 0.1, and a third as 0.333333333333333.
    WriteString(Section, Ident, QString::number(Value, 'g', 15));
}

// Counts keys, so a section with a header but no keys does not exist here; TIniFile's own version
// accepts the header alone.
bool TCustomIniFile::SectionExists(const QString& Section) const
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

// ---------------------------------------------------------------- TIniFile

namespace {

struct Line {
    QString raw; // the text as read, for lines that are not key=value or not changed
    QString key; // empty for comments and other lines
    QString value; // unquoted, trimmed
    // Set once key and value must be written in place of raw.
    bool dirty = false;
};

struct Section {
    QString name;
    // Empty for a section added by WriteString; serialize then builds the header from name.
    QString header; // the header line as read
    std::vector<Line> lines;
};

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Unquote(const QString& v)
{
    // The size test keeps a lone quote, whose first and last character are the same one, from
    // being taken for a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// A line break inside a name or value would split the entry at the next parse. CRLF is replaced
// first so that it becomes one space, not two.
QString OneLine(const QString& s)
{
    QString r = s;
    r.replace(QLatin1String("\r\n"), QLatin1String(" "));
    r.replace('\r', ' ');
    r.replace('\n', ' ');
    return r;
}

} // namespace

struct TIniFile::Data {
    // A key=value line up here is written back but cannot be read, since lookups start from a
    // section.
    std::vector<QString> preamble; // lines before the first section
    std::vector<Section> sections;
    QString lineBreak = QStringLiteral("\n");
    bool unreadable = false; // the file is there but could not be read

    Section* find(const QString& name)
    {
        for (Section& s : sections)
            if (SameName(s.name, name))
                return &s;
        return nullptr;
    }
    const Section* find(const QString& name) const { return const_cast<Data*>(this)->find(name); }

    // The first match wins, as in ReadString, so a write changes the very entry that reads return.
    // Comments and blank lines have an empty key and are passed over.
    static Line* findKey(Section& s, const QString& key)
    {
        for (Line& l : s.lines)
            if (!l.key.isEmpty() && SameName(l.key, key))
                return &l;
        return nullptr;
    }

    void parse(const QString& text)
    {
        preamble.clear();
        sections.clear();
        // The carriage returns are cut from the lines below, so a single CRLF anywhere makes
        // serialize end every line with CRLF.
        if (text.contains(QLatin1String("\r\n")))
            lineBreak = QStringLiteral("\r\n");
        QStringList lines = text.split('\n');
        // Text ending in a line break splits into one empty piece too many; kept, it would add a
        // blank line at each write.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        Section* cur = nullptr;
        for (QString raw : lines) {
            if (raw.endsWith('\r'))
                raw.chop(1);
            const QString t = raw.trimmed();
            if (t.startsWith('[')) {
                // A missing bracket is tolerated, and text after it stays in the header only: "[
                // Main ] x" gives the name "Main".
                int close = t.indexOf(']');
                const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
                sections.push_back(Section { name, raw, {} });
                // push_back may move the sections in memory, so cur must be taken anew after each
                // one.
                cur = &sections.back();
                continue;
            }
            Line l;
            l.raw = raw;
            const int eq = t.indexOf('=');
            // t is trimmed, so a position above 0 guarantees a non-empty key. The first equals
            // sign splits the line: name="a=b" gives the key name and the value a=b.
            if (!t.startsWith(';') && eq > 0) {
                l.key = t.left(eq).trimmed();
                l.value = Unquote(t.mid(eq + 1).trimmed());
            }
            if (cur)
                cur->lines.push_back(l);
            else
                preamble.push_back(raw);
        }
    }

    // Only dirty lines are rebuilt; the others go out from raw, which preserves their spacing,
    // quotes and comments.
    QString serialize() const
    {
        QString out;
        for (const QString& l : preamble)
            out += l + lineBreak;
        for (const Section& s : sections) {
            out += (s.header.isEmpty() ? QLatin1Char('[') + s.name + QLatin1Char(']') : s.header) + lineBreak;
            for (const Line& l : s.lines)
                out += (l.dirty ? l.key + QLatin1Char('=') + l.value : l.raw) + lineBreak;
        }
        return out;
    }
};

TIniFile::TIniFile(const QString& FileName)
    : TCustomIniFile(FileName)
    , d(std::make_unique<Data>())
{
    Reload();
}

// Defined below Data because destroying d needs the complete type.
TIniFile::~TIniFile() = default;

// Replaces the parsed content, so pointers to sections or lines taken before are invalid
// afterwards. A file that does not exist counts as empty and may be created by a later write.
void TIniFile::Reload()
{
    QFile f(FileName());
    d->unreadable = false;
    if (!f.open(QIODevice::ReadOnly)) {
        d->parse(QString());
        // Writing would replace content that was never read.
        d->unreadable = f.exists();
        return;
    }
    QByteArray data = f.readAll();
    // The byte order mark is dropped before parsing, and Write puts none back.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    d->parse(QString::fromUtf8(data));
}

// The caller must hold the folder lock, as ReplaceFileContents requires.
void TIniFile::Write()
{
    if (d->unreadable || !ReplaceFileContents(FileName(), d->serialize().toUtf8()))
        throw EIniFileException(
            QCoreApplication::translate("TIniFile", "Unable to write to %1").arg(FileName()));
}

// Unlike Modify, this does not load the file again: the content in memory replaces whatever the
// file holds by now.
void TIniFile::UpdateFile()
{
    const QString dir = QFileInfo(FileName()).absolutePath();
    // The lock opens the folder itself, so the folder has to exist first.
    QDir().mkpath(dir);
    TFolderLock lock(dir);
    if (!lock.Locked())
        throw EIniFileException(
            QCoreApplication::translate("TIniFile", "Unable to write to %1").arg(FileName()));
    Write();
}

// Change returns whether the file needs writing. It must look up its section and lines in the Data
// it is given, because the reload has rebuilt them.
void TIniFile::Modify(const std::function<bool(Data&)>& Change)
{
    const QString dir = QFileInfo(FileName()).absolutePath();
    QDir().mkpath(dir);
    TFolderLock lock(dir);
    if (!lock.Locked()) {
        // The change still shows in this object; only the file missed it.
        Change(*d);
        throw EIniFileException(
            QCoreApplication::translate("TIniFile", "Unable to write to %1").arg(FileName()));
    }
    // Loaded only once the lock is held, which lasts until the function ends, so no other holder
    // can write between this read and the replacement.
    Reload();
    if (Change(*d))
        Write();
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    // The parameter hides the struct of the same name, hence the leading colons.
    const ::Section* s = d->find(Section);
    if (!s)
        return Default;
    // A key that is present with an empty value returns the empty text, not Default.
    for (const Line& l : s->lines)
        if (!l.key.isEmpty() && SameName(l.key, Ident))
            return l.value;
    return Default;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    const QString sectionName = OneLine(Section).trimmed();
    const QString key = OneLine(Ident).trimmed();
    const QString value = OneLine(Value);
    Modify([&](Data& data) {
        ::Section* s = data.find(sectionName);
        if (!s) {
            data.sections.push_back(::Section { sectionName, QString(), {} });
            s = &data.sections.back();
        }
        if (Line* l = Data::findKey(*s, key)) {
            // An equal value leaves the line clean, so its quotes and spacing survive the write.
            if (l->value != value) {
                l->value = value;
                l->dirty = true;
            }
            // Written even when unchanged, as every write always was.
            return true;
        }
        // After the last key of the section, before trailing blank lines.
        size_t pos = s->lines.size();
        // With a=1, b=2 and two blank lines, pos goes from 4 to 2 and the key lands right after
        // b=2. A comment line stops the walk, so the key goes below it.
        while (pos > 0 && s->lines[pos - 1].key.isEmpty() && s->lines[pos - 1].raw.trimmed().isEmpty())
            --pos;
        Line added;
        added.key = key;
        added.value = value;
        added.dirty = true;
        s->lines.insert(s->lines.begin() + long(pos), added);
        return true;
    });
}

void TIniFile::ReadSection(const QString& Section, TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    if (const ::Section* s = d->find(Section)) {
        for (const Line& l : s->lines) {
            if (l.key.isEmpty())
                continue;
            // A repeated key is listed once, under its first spelling, matching the entry
            // ReadString returns.
            bool seen = false;
            for (int i = 0; i < Strings->Count() && !seen; ++i)
                seen = SameName(Strings->Strings(i), l.key);
            if (!seen)
                Strings->Add(l.key);
        }
    }
    Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    for (const ::Section& s : d->sections) {
        bool seen = false;
        for (int i = 0; i < Strings->Count() && !seen; ++i)
            seen = SameName(Strings->Strings(i), s.name);
        if (!seen)
            Strings->Add(s.name);
    }
    Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const QString& Section, TStrings* Strings) const
{
    Strings->BeginUpdate();
    Strings->Clear();
    // Repeated keys are all listed here, unlike in ReadSection.
    if (const ::Section* s = d->find(Section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                Strings->Add(l.key + QLatin1Char('=') + l.value);
    Strings->EndUpdate();
}

bool TIniFile::SectionExists(const QString& Section) const
{
    return d->find(Section) != nullptr;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    const ::Section* s = d->find(Section);
    if (!s)
        return false;
    for (const Line& l : s->lines)
        if (!l.key.isEmpty() && SameName(l.key, Ident))
            return true;
    return false;
}

void TIniFile::EraseSection(const QString& Section)
{
    // Checked in memory first, so an unknown section costs neither a lock nor a write.
    if (!d->find(Section))
        return;
    Modify([&](Data& data) {
        // Removes each section of that name, so a later duplicate does not surface in its place.
        // Zero removed after the reload means nothing is written.
        return std::erase_if(data.sections, [&](const ::Section& s) { return SameName(s.name, Section); }) > 0;
    });
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    if (!ValueExists(Section, Ident))
        return;
    Modify([&](Data& data) {
        ::Section* s = data.find(Section);
        // All entries of the key go, or a second one would become readable; this covers the first
        // section of that name, the one reads use. If the reload finds the section gone, the
        // result is false and the file stays untouched.
        return s
            && std::erase_if(s->lines, [&](const Line& l) { return !l.key.isEmpty() && SameName(l.key, Ident); })
            > 0;
    });
}
