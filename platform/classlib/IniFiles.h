#pragma once
// INI files with Windows profile semantics, written through on every change.

#include "classlib/Classes.h"

#include <QString>

#include <functional>
#include <memory>

class TStrings;

// Sections and keys are found case-insensitively and keep the spelling they
// were first written with. Keys and values are trimmed; a value enclosed in
// matching single or double quotes reads without them. Lines starting with
// ';' and lines that are no key=value are kept as they are when the file is
// rewritten.
class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(const QString& FileName);
    ~TCustomIniFile() override;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    QString FileName() const { return FFileName; }

    virtual QString ReadString(
        const QString& Section, const QString& Ident, const QString& Default) const = 0;
    virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
    // Decimal or hex ("$1F", "0x1F"); unreadable or missing text gives Default.
    virtual int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    virtual void WriteInteger(const QString& Section, const QString& Ident, int Value);
    // Stored as "1"/"0"; any number other than 0 reads as true.
    virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    virtual void WriteBool(const QString& Section, const QString& Ident, bool Value);
    // '.' as decimal separator whatever the locale.
    virtual double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
    virtual void WriteFloat(const QString& Section, const QString& Ident, double Value);

    // Clears Strings and fills it with the keys / sections / key=value lines.
    virtual void ReadSection(const QString& Section, TStrings* Strings) const = 0;
    virtual void ReadSections(TStrings* Strings) const = 0;
    virtual void ReadSectionValues(const QString& Section, TStrings* Strings) const = 0;
    virtual bool SectionExists(const QString& Section) const;
    virtual bool ValueExists(const QString& Section, const QString& Ident) const;
    virtual void EraseSection(const QString& Section) = 0;
    virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
    virtual void UpdateFile() = 0;

private:
    QString FFileName;
};

// Parses the file when opened (a missing file is an empty one; one that
// exists but cannot be read reads as empty and refuses writes) and rewrites
// the whole file on every change: written beside it, then renamed over it,
// so a reader never sees half a file. Each change is made to the file as it
// is on disk at that moment (read again under an advisory lock on its
// folder), so what another process wrote meanwhile is kept. A failed write
// raises EIniFileException "Unable to write to <file>" and leaves the old
// file.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString& FileName);
    ~TIniFile() override;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const override;
    // Line breaks in Value cannot be stored in a line-based file; they are
    // written as blanks.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
    void ReadSection(const QString& Section, TStrings* Strings) const override;
    void ReadSections(TStrings* Strings) const override;
    void ReadSectionValues(const QString& Section, TStrings* Strings) const override;
    bool SectionExists(const QString& Section) const override;
    bool ValueExists(const QString& Section, const QString& Ident) const override;
    void EraseSection(const QString& Section) override;
    void DeleteKey(const QString& Section, const QString& Ident) override;
    // Writes the current content (again).
    void UpdateFile() override;
    // Reads the file again, dropping what is in memory.
    void Reload();

private:
    struct Data;
    // Reads the file again, applies Change (false: nothing changed) and
    // writes the result, all under the folder's lock.
    void Modify(const std::function<bool(Data&)>& Change);
    void Write();
    std::unique_ptr<Data> d;
};
