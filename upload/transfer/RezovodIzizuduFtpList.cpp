/*
 * Turns the raw bytes of an FTP folder listing into entries with name, size, folder flag, time and
 * attributes. ParseFtpListing cuts the data into lines, decodes them and passes them to
 * ParseListLine, which tries the MLSD form when asked, then the Unix form, then the DOS form, and
 * takes the first that accepts. A parser that returns false may already have overwritten the
 * entry, so its content counts only after true. The helpers work on views into the line, which has
 * to outlive them.
 */
#include "RezovodIzizuduFtpList.h"

#include <QStringDecoder>

namespace {

struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
};

// Splits on runs of blanks, keeping where each token sits in the line so the
// name (which may hold blanks) can be taken from the original text.
QList<Token> tokenize(QStringView line, int maxTokens)
{
    // Stopping at maxTokens leaves the rest of the line uncut. Token ranges are half-open: in "ab
    // cd" the second one runs from 4 to 6.
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n && int(out.size()) < maxTokens) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        Token t;
        t.start = i;
        while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t'))
            ++i;
        t.end = i;
        out.append(t);
    }
    return out;
}

QStringView tok(QStringView line, const Token& t)
{
    return line.mid(t.start, t.end - t.start);
}

// Gives 1 to 12, or 0 for no month. Just the first three letters are compared, so "March" gives 3
// too; ParseUnixListLine turns such longer words away itself.
int monthNumber(QStringView s)
{
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() < 3)
        return 0;
    const QString low = s.left(3).toString().toLower();
    for (int i = 0; i < 12; ++i)
        if (low == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

bool allDigits(QStringView s)
{
    // An empty text is not a number, so a missing column is not read as zero.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

bool parseHourMinute(QStringView s, int& h, int& m)
{
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QStringView hs = s.left(colon);
    // Two characters after the colon are enough: in "03:45PM" they are "45", and the suffix is
    // left to the caller. Signs fail allDigits, so the range check needs no lower bound.
    const QStringView ms = s.mid(colon + 1, 2);
    if (!allDigits(hs) || !allDigits(ms))
        return false;
    h = hs.toInt();
    m = ms.toInt();
    return h < 24 && m < 60;
}

QString restFrom(QStringView line, qsizetype pos)
{
    // Exactly one blank separates the last column from the name; further
    // blanks belong to the name.
    if (pos < line.size() && (line[pos] == QLatin1Char(' ') || line[pos] == QLatin1Char('\t')))
        ++pos;
    return line.mid(pos).toString();
}

bool finishName(TFtpListEntry& e)
{
    return !e.Name.isEmpty();
}

} // namespace

bool ParseMlsdLine(QStringView line, TFtpListEntry& e)
{
    // The first blank ends the facts and later ones belong to the name: "type=file;size=5; a
    // b.txt" gives "a b.txt".
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        return false;
    e = TFtpListEntry{};
    e.Name = line.mid(space + 1).toString();
    bool anyFact = false;
    const QStringView facts = line.left(space);
    for (QStringView fact : facts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        anyFact = true;
        const QString key = fact.left(eq).toString().toLower();
        const QStringView value = fact.mid(eq + 1);
        if (key == QLatin1String("type")) {
            const QString v = value.toString().toLower();
            // The listed folder itself and its parent are no entries, whatever names they carry.
            if (v == QLatin1String("cdir") || v == QLatin1String("pdir"))
                return false;
            e.IsDir = v == QLatin1String("dir");
        } else if (key == QLatin1String("size") || key == QLatin1String("sizd")) {
            bool ok = false;
            const qulonglong sz = value.toULongLong(&ok);
            if (ok)
                e.Size = sz;
        } else if (key == QLatin1String("modify")) {
            // The first 14 digits are year to second in UTC; a fraction after them is cut off. A
            // value that is too short or no real date leaves Modified invalid but keeps the entry.
            const QStringView digits = value.left(14);
            if (digits.size() == 14 && allDigits(digits)) {
                const QDate d(digits.mid(0, 4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
                const QTime t(digits.mid(8, 2).toInt(), digits.mid(10, 2).toInt(), digits.mid(12, 2).toInt());
                if (d.isValid() && t.isValid())
                    e.Modified = QDateTime(d, t, Qt::UTC);
            }
        }
    }
    // A line without a single "fact=value" is no MLSD line.
    if (!anyFact)
        return false;
    e.Attributes = e.IsDir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    return finishName(e);
}

bool ParseUnixListLine(QStringView line, const QDate& today, TFtpListEntry& e)
{
    if (line.size() < 10)
        return false;
    const QChar kind = line[0];
    if (!QStringView(u"-dlcbpsD").contains(kind))
        return false;
    // Nine tokens cover the usual eight columns and the start of the name. In "-rw-r--r-- 1 ftp
    // ftp 1024 Mar 5 2023 a.txt" the month is token 5, with the size at 4, the day at 6 and the
    // year at 7.
    const QList<Token> t = tokenize(line, 9);
    // Find "<size> <month> <day> <time|year>" anywhere after the mode column:
    // servers differ in how many owner/group/link columns they print.
    for (int m = 2; m + 2 < int(t.size()); ++m) {
        const int month = monthNumber(tok(line, t[m]));
        // A mismatch moves on to the next token instead of giving up: an owner called "may" passes
        // as a month, but the group name after it is no day number.
        if (month == 0 || tok(line, t[m]).size() != 3)
            continue;
        const QStringView sizeText = tok(line, t[m - 1]);
        const QStringView dayText = tok(line, t[m + 1]);
        const QStringView yearOrTime = tok(line, t[m + 2]);
        if (!allDigits(sizeText) || !allDigits(dayText))
            continue;
        int year = 0, hour = 0, minute = 0;
        if (allDigits(yearOrTime) && yearOrTime.size() == 4) {
            year = yearOrTime.toInt();
        } else if (parseHourMinute(yearOrTime, hour, minute)) {
            // Without a year the entry is from the last twelve months.
            year = today.year();
            // The day is cut to the month's length so that Feb 29 gives a valid guess in a common
            // year. On 10 January 2025, "Feb 29 10:00" is guessed as 28 February 2025, lies ahead,
            // and so becomes 2024, where the day exists.
            const QDate guess(year, month, qMin(dayText.toInt(), QDate(year, month, 1).daysInMonth()));
            if (guess.isValid() && guess > today.addDays(1))
                --year;
        } else {
            continue;
        }
        const QDate d(year, month, dayText.toInt());
        if (!d.isValid())
            continue;
        e = TFtpListEntry{};
        e.Size = sizeText.toULongLong();
        // Qt::UTC keeps the printed fields as they are; local time could shift them at a clock
        // change.
        e.Modified = QDateTime(d, QTime(hour, minute), Qt::UTC);
        e.IsDir = kind == QLatin1Char('d') || kind == QLatin1Char('D');
        e.Name = restFrom(line, t[m + 2].end);
        if (kind == QLatin1Char('l')) {
            // A link shows its target after the name: "a -> b" is stored as "a".
            const qsizetype arrow = e.Name.indexOf(QLatin1String(" -> "));
            if (arrow > 0)
                e.Name.truncate(arrow);
        }
        e.Attributes = e.IsDir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        // Character 2 of the mode column is the owner's write permission, so "-r--r--r--" is
        // marked read-only.
        if (!e.IsDir && line.size() > 2 && line[2] != QLatin1Char('w'))
            e.Attributes |= FILE_ATTRIBUTE_READONLY;
        return finishName(e);
    }
    return false;
}

bool ParseDosListLine(QStringView line, TFtpListEntry& e)
{
    const QList<Token> t = tokenize(line, 3);
    if (t.size() < 3)
        return false;
    const QStringView date = tok(line, t[0]);
    const QStringView time = tok(line, t[1]);
    const QStringView third = tok(line, t[2]);
    // Date: MM-DD-YY or MM-DD-YYYY (some servers use "/").
    const QList<QStringView> parts = date.split(date.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('-'));
    if (parts.size() != 3 || !allDigits(parts[0]) || !allDigits(parts[1]) || !allDigits(parts[2]))
        return false;
    int year = parts[2].toInt();
    // Two-digit years below 70 fall in the 2000s, the others in the 1900s: 24 is 2024, 98 is 1998.
    if (parts[2].size() <= 2)
        year += year < 70 ? 2000 : 1900;
    const QDate d(year, parts[0].toInt(), parts[1].toInt());
    if (!d.isValid())
        return false;
    int hour = 0, minute = 0;
    if (!parseHourMinute(time, hour, minute))
        return false;
    const QString upper = time.toString().toUpper();
    // 03:45PM becomes 15:45, 12:15AM becomes 0:15, and 12:15PM stays. Without a suffix the hour is
    // taken as 24-hour time.
    if (upper.endsWith(QLatin1String("PM")) && hour < 12)
        hour += 12;
    else if (upper.endsWith(QLatin1String("AM")) && hour == 12)
        hour = 0;
    e = TFtpListEntry{};
    if (third.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0) {
        e.IsDir = true;
    } else if (allDigits(third)) {
        e.Size = third.toULongLong();
    } else {
        QString digits = third.toString();
        // Sizes may carry thousands separators: "1,234,567" is read as 1234567.
        digits.remove(QLatin1Char(','));
        digits.remove(QLatin1Char('.'));
        if (!allDigits(digits))
            return false;
        e.Size = digits.toULongLong();
    }
    // The name starts after the blanks that follow the size column.
    qsizetype p = t[2].end;
    while (p < line.size() && (line[p] == QLatin1Char(' ') || line[p] == QLatin1Char('\t')))
        ++p;
    e.Name = line.mid(p).toString();
    e.Modified = QDateTime(d, QTime(hour, minute), Qt::UTC);
    e.Attributes = e.IsDir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    return finishName(e);
}

bool ParseListLine(QStringView line, bool mlsd, const QDate& today, TFtpListEntry& e)
{
    if (mlsd && ParseMlsdLine(line, e))
        return true;
    // A DOS line starts with its date, and the Unix parser refuses a digit as first character, so
    // the two forms do not clash.
    if (ParseUnixListLine(line, today, e))
        return true;
    return ParseDosListLine(line, e);
}

QList<TFtpListEntry> ParseFtpListing(const QByteArray& data, bool mlsd, const QDate& today)
{
    QList<TFtpListEntry> out;
    qsizetype pos = 0;
    while (pos < data.size()) {
        // The last line counts even without a line feed; its end is then the end of the data.
        qsizetype nl = data.indexOf('\n', pos);
        if (nl < 0)
            nl = data.size();
        QByteArray raw = data.mid(pos, nl - pos);
        pos = nl + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        // A new decoder per line keeps one badly encoded name from affecting the lines after it.
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        QString line = decoder.decode(raw);
        if (decoder.hasError())
            line = QString::fromLatin1(raw);
        TFtpListEntry e;
        // Lines that fit no form, such as a "total 12" header, are dropped without an error.
        if (!ParseListLine(line, mlsd, today, e))
            continue;
        if (e.Name == QLatin1String(".") || e.Name == QLatin1String(".."))
            continue;
        out.append(e);
    }
    return out;
}
