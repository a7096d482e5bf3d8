// TStrings and TStringList.
#include "classlib/Classes.h"

#include <QFile>
#include <QSaveFile>

#include <QCoreApplication>
#include <algorithm>

namespace {

// Callers do the range test themselves; the index is passed only for the message. [[noreturn]]
// tells the compiler that nothing after the call runs.
[[noreturn]] void ListError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Blanks and control characters end an unquoted part without StrictDelimiter.
inline bool IsBlank(QChar c)
{
    // Code 0 is left out on purpose: DelimitedWith tests for NUL separately, and SplitWith has
    // already cut the text there.
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

TStrings::TStrings() = default;
TStrings::~TStrings() = default;

// Silent while an update block is open, so the mutators can call it freely and a block still
// reports once.
void TStrings::Changing()
{
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(this);
}

void TStrings::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

void TStrings::BeginUpdate()
{
    // Must come before the increment, because Changing is suppressed as soon as the count is above
    // zero.
    if (FUpdateCount == 0)
        Changing();
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, which keeps the count from going negative.
    if (FUpdateCount <= 0)
        return;
    // Only the outermost block reports. With two nested blocks the first call takes the count from
    // 2 to 1 silently, the second from 1 to 0 and fires OnChange once.
    if (--FUpdateCount == 0)
        Changed();
}

void TStrings::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        ListError(Index);
}

// Only a zero result matters to IndexOf and IndexOfName; the sign gives the order.
int TStrings::CompareStrings(const QString& A, const QString& B) const
{
    return A.compare(B, Qt::CaseInsensitive);
}

int TStrings::Add(const QString& S)
{
    const int i = Count();
    Insert(i, S);
    return i;
}

int TStrings::AddObject(const QString& S, TObject* AObject)
{
    const int i = Add(S);
    // The object is set in a second step, after the string is in the list, so outside an update
    // block this path fires two pairs of events.
    SetObjects(i, AObject);
    return i;
}

void TStrings::Insert(int Index, const QString& S)
{
    // Index may equal Count(), which appends. That is why CheckIndex, which rejects that value, is
    // not used here.
    if (Index < 0 || Index > Count())
        ListError(Index);
    Changing();
    FList.insert(FList.begin() + Index, TStringItem { S, nullptr });
    Changed();
}

void TStrings::InsertObject(int Index, const QString& S, TObject* AObject)
{
    // Insert has checked Index by the time the object is set, so the second call finds a valid
    // item.
    Insert(Index, S);
    SetObjects(Index, AObject);
}

void TStrings::Delete(int Index)
{
    CheckIndex(Index);
    // Follows the index check, so a bad index raises before any handler hears of a change.
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStrings::Clear()
{
    // Clearing an empty list changes nothing and fires no event.
    if (FList.empty())
        return;
    Changing();
    FList.clear();
    Changed();
}

void TStrings::AddStrings(const TStrings* Strings)
{
    if (!Strings)
        return;
    BeginUpdate();
    const auto copy = Strings->FList; // Strings may be this list
    for (const TStringItem& it : copy)
        AddObject(it.S, it.Obj);
    EndUpdate();
}

void TStrings::AddStrings(const QStringList& Strings)
{
    BeginUpdate();
    for (const QString& s : Strings)
        Add(s);
    EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    // Text and object travel together, as the whole item is swapped.
    std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
    Changed();
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // Moved in place: a list that owns its objects must not free this one.
    Changing();
    const TStringItem it = FList[size_t(CurIndex)];
    FList.erase(FList.begin() + CurIndex);
    // NewIndex is the position after the removal. Move(0, 2) on A, B, C, D first leaves B, C, D
    // and then gives B, C, A, D, so A ends at index 2.
    FList.insert(FList.begin() + NewIndex, it);
    Changed();
}

QString TStrings::Strings(int Index) const
{
    CheckIndex(Index);
    return FList[size_t(Index)].S;
}

void TStrings::SetStrings(int Index, const QString& S)
{
    CheckIndex(Index);
    Changing();
    // Only the text is replaced; the item keeps its object.
    FList[size_t(Index)].S = S;
    Changed();
}

TObject* TStrings::Objects(int Index) const
{
    CheckIndex(Index);
    return FList[size_t(Index)].Obj;
}

void TStrings::SetObjects(int Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    // The former pointer is overwritten and not deleted here.
    FList[size_t(Index)].Obj = AObject;
    Changed();
}

int TStrings::IndexOf(const QString& S) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FList[size_t(i)].S, S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const
{
    // Compares addresses, so a null argument finds the first item without an object.
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)].Obj == AObject)
            return i;
    return -1;
}

QString TStrings::Names(int Index) const
{
    const QString s = Strings(Index);
    const int p = s.indexOf(FNameValueSeparator);
    // A separator in first place gives no name: "=x" yields an empty string, as does a line
    // without a separator.
    return p > 0 ? s.left(p) : QString();
}

QString TStrings::ValueFromIndex(int Index) const
{
    const QString s = Strings(Index);
    const int p = s.indexOf(FNameValueSeparator);
    // Unlike Names, a separator at position 0 counts, so "=x" has the value "x". Only the first
    // separator splits: "a=b=c" gives "b=c".
    return p >= 0 ? s.mid(p + 1) : QString();
}

int TStrings::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FList[size_t(i)].S;
        const int p = s.indexOf(FNameValueSeparator);
        // Lines without a name are passed over, so an empty Name finds nothing.
        if (p > 0 && CompareStrings(s.left(p), Name) == 0)
            return i;
    }
    return -1;
}

QString TStrings::Values(const QString& Name) const
{
    const int i = IndexOfName(Name);
    // A missing name and an empty value both give an empty string; IndexOfName tells them apart.
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStrings::SetValues(const QString& Name, const QString& Value)
{
    const int i = IndexOfName(Name);
    // Setting an empty value removes the first line with that name; if there is none, nothing
    // happens.
    if (!Value.isEmpty()) {
        const QString line = Name + FNameValueSeparator + Value;
        if (i < 0)
            Add(line);
        else
            SetStrings(i, line);
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TStrings::Text() const
{
    QString out;
    for (const TStringItem& it : FList) {
        // The last line gets a break too. SetText does not turn that final break into an extra
        // line, so with a CR, LF or CRLF break the lines read back the same.
        out += it.S;
        out += FLineBreak;
    }
    return out;
}

void TStrings::SetText(const QString& Value)
{
    BeginUpdate();
    Clear();
    const int n = Value.size();
    int start = 0;
    int i = 0;
    while (i < n) {
        const QChar c = Value[i];
        if (c == '\r' || c == '\n') {
            Add(Value.mid(start, i - start));
            // CR followed by LF is one break. In "a\r\nb" the CR at 1 adds "a", i moves on to 3,
            // and "b" starts there.
            if (c == '\r' && i + 1 < n && Value[i + 1] == '\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Text after the last break is a line of its own, but a final break adds none: "a\n" is one
    // line, "a\n\n" is "a" and an empty line.
    if (start < n)
        Add(Value.mid(start));
    EndUpdate();
}

QString TStrings::DelimitedWith(QChar Delim, QChar Quote, bool Strict) const
{
    // One empty string is written as two quotes, since empty output already stands for an empty
    // list.
    if (Count() == 1 && FList[0].S.isEmpty())
        return QString(2, Quote);
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = FList[size_t(i)].S;
        bool needsQuote = false;
        for (QChar c : s) {
            // These characters would end or alter an unquoted part when SplitWith reads it. Blanks
            // matter only without Strict.
            if (c.unicode() == 0 || c == Quote || c == Delim || (!Strict && IsBlank(c))) {
                needsQuote = true;
                break;
            }
        }
        if (i > 0)
            out += Delim;
        if (needsQuote) {
            QString q = s;
            // Inner quotes are doubled, so a"b becomes "a""b" and SplitWith can tell them from the
            // closing one.
            q.replace(Quote, QString(2, Quote));
            out += Quote + q + Quote;
        } else {
            out += s;
        }
    }
    return out;
}

void TStrings::SplitWith(const QString& Text, QChar Delim, QChar Quote, bool Strict)
{
    // The text ends at a NUL, as the class library's character pointers do.
    const int nul = Text.indexOf(QChar(0));
    const QString Value = nul < 0 ? Text : Text.left(nul);
    // The try block keeps the update count balanced: Add may raise, for example on a duplicate in
    // a sorted list.
    BeginUpdate();
    try {
        Clear();
        const int n = Value.size();
        int p = 0;
        auto skipBlanks = [&] {
            if (!Strict)
                while (p < n && IsBlank(Value[p]))
                    ++p;
        };
        // Without Strict, text made up of blanks alone leaves the list empty.
        skipBlanks();
        while (p < n) {
            QString s;
            if (Value[p] == Quote) {
                // Up to the closing quote; a doubled quote stands for one. An
                // unclosed quote takes the rest of the text.
                ++p;
                while (p < n) {
                    if (Value[p] == Quote) {
                        if (p + 1 < n && Value[p + 1] == Quote) {
                            s += Quote;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s += Value[p++];
                }
            } else {
                const int start = p;
                // Without Strict a blank ends a part just as the delimiter does: with a comma as
                // delimiter, "a b,c" gives "a", "b" and "c".
                while (p < n && Value[p] != Delim && (Strict || Value[p].unicode() > ' '))
                    ++p;
                s = Value.mid(start, p - start);
            }
            Add(s);
            skipBlanks();
            if (p < n && Value[p] == Delim) {
                // A delimiter at the very end stands for one more, empty part, which the outer
                // loop would not reach: "a," gives "a" and an empty string.
                if (p + 1 == n)
                    Add(QString());
                do {
                    ++p;
                } while (!Strict && p < n && IsBlank(Value[p]));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

QString TStrings::DelimitedText() const
{
    return DelimitedWith(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const QString& Value)
{
    SplitWith(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

QString TStrings::CommaText() const
{
    // The format is fixed and ignores the list's own delimiter, quote and strict settings; blanks
    // therefore lead to quoting.
    return DelimitedWith(QChar(','), QChar('"'), false);
}

void TStrings::SetCommaText(const QString& Value)
{
    SplitWith(Value, QChar(','), QChar('"'), false);
}

QStringList TStrings::ToStringList() const
{
    QStringList l;
    l.reserve(Count());
    for (const TStringItem& it : FList)
        l << it.S;
    return l;
}

void TStrings::SetStringList(const QStringList& L)
{
    // The outer block joins clearing and adding into one pair of events.
    BeginUpdate();
    Clear();
    AddStrings(L);
    EndUpdate();
}

void TStrings::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QCoreApplication::translate("TStrings", "Cannot open file \"%1\". %2")
                              .arg(FileName, f.errorString()));
    QByteArray data = f.readAll();
    // The UTF-8 byte order mark is dropped so that it cannot count as part of the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    SetText(QString::fromUtf8(data));
}

void TStrings::SaveToFile(const QString& FileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(Text().toUtf8()) < 0 || !f.commit())
        throw EInOutError(QCoreApplication::translate("TStrings", "Cannot create file \"%1\". %2")
                              .arg(FileName, f.errorString()));
}

void TStrings::Assign(const TPersistent* Source)
{
    // The cast also gives null for a null Source, which then goes to the base class.
    const auto* src = dynamic_cast<const TStrings*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this return, Clear would empty the source before it is copied.
    if (src == this)
        return;
    BeginUpdate();
    Clear();
    FDelimiter = src->FDelimiter;
    FQuoteChar = src->FQuoteChar;
    FNameValueSeparator = src->FNameValueSeparator;
    FStrictDelimiter = src->FStrictDelimiter;
    FLineBreak = src->FLineBreak;
    AddStrings(src);
    EndUpdate();
}

// Compares exact text, whatever CompareStrings treats as equal, and ignores objects and settings.
bool TStrings::Equals(const TStrings* Other) const
{
    if (!Other || Other->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)].S != Other->FList[size_t(i)].S)
            return false;
    return true;
}

// ---------------------------------------------------------------- TStringList

TStringList::~TStringList()
{
    // Handlers are detached first, so none is called with a list that is being destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
    if (FOwnsObjects)
        for (TStringItem& it : FList)
            delete it.Obj;
}

int TStringList::CompareStrings(const QString& A, const QString& B) const
{
    return A.compare(B, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int TStringList::Add(const QString& S)
{
    // Goes through AddObject so that sorting and the duplicate rule apply to plain strings too.
    return AddObject(S, nullptr);
}

int TStringList::AddObject(const QString& S, TObject* AObject)
{
    // Set on both paths: the end of an unsorted list, or the lower bound from Find, which is
    // filled in even when the text is not found.
    int index;
    if (!FSorted) {
        index = Count();
    } else if (Find(S, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            // The existing item keeps its own object; AObject is not stored and no event fires.
            return index;
        case dupError:
            throw EListError(QStringLiteral("String list does not allow duplicates"));
        case dupAccept:
            break;
        }
    }
    Changing();
    // Writes to FList directly, because Insert refuses to work on a sorted list.
    FList.insert(FList.begin() + index, TStringItem { S, AObject });
    Changed();
    return index;
}

void TStringList::Insert(int Index, const QString& S)
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    TStrings::Insert(Index, S);
}

void TStringList::SetStrings(int Index, const QString& S)
{
    // New text in place could break the order that the binary search in Find relies on.
    if (FSorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    TStrings::SetStrings(Index, S);
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    // Fetched before the item goes. The object is deleted last, after handlers have seen the list
    // without it.
    TObject* obj = FList[size_t(Index)].Obj;
    TStrings::Delete(Index);
    if (FOwnsObjects)
        delete obj;
}

void TStringList::Clear()
{
    if (FList.empty())
        return;
    Changing();
    std::vector<TStringItem> old;
    // The list is already empty while the objects are deleted, so a destructor that looks at it
    // finds no dangling pointers.
    old.swap(FList);
    if (FOwnsObjects)
        for (TStringItem& it : old)
            delete it.Obj;
    Changed();
}

int TStringList::IndexOf(const QString& S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    int i;
    return Find(S, i) ? i : -1;
}

// The items must already be in CompareStrings order. Index is set in either case: to the first
// match, or to where S would have to be inserted.
bool TStringList::Find(const QString& S, int& Index) const
{
    // Lower bound: the first of equal strings.
    int lo = 0, hi = Count();
    // Looking for "d" in a, c, e: mid 1 is smaller, so lo becomes 2; mid 2 is not, so hi becomes
    // 2. Index is 2 and the result false.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareStrings(FList[size_t(mid)].S, S) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    Index = lo;
    return lo < Count() && CompareStrings(FList[size_t(lo)].S, S) == 0;
}

void TStringList::Sort()
{
    Changing();
    // Stable, so equal strings keep their relative order, and each object moves with its string.
    std::stable_sort(FList.begin(), FList.end(),
        [this](const TStringItem& a, const TStringItem& b) { return CompareStrings(a.S, b.S) < 0; });
    Changed();
}

void TStringList::CustomSort(const std::function<int(TStringList* List, int Index1, int Index2)>& Compare)
{
    if (Count() < 2)
        return;
    // Sort a permutation with the caller's comparison, then apply it.
    std::vector<TStringItem> copy = FList;
    std::vector<int> order(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        order[size_t(i)] = i;
    // Compare receives indexes into this list, so the items must stay where they are until the
    // sort is done. An order of 2, 0, 1 then puts the old item 2 first.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
    Changing();
    for (size_t i = 0; i < order.size(); ++i)
        FList[i] = copy[size_t(order[i])];
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    // Sorts before the flag is set, so FSorted is true only once the order holds. Turning it off
    // leaves the items as they are.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value)
        return;
    FCaseSensitive = Value;
    // The old order need not hold under the new comparison, and Find would miss items. The flag is
    // set first because CompareStrings reads it.
    if (FSorted)
        Sort();
}
