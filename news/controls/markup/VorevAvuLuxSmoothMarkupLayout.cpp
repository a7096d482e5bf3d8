// Layout of a markup text: DrawMarkup's line loop and the pass over one
// line with the effects of every tag.

#include "markup/VorevAvuLuxSmoothMarkupEngine.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace markup {

namespace {

// Positions and sizes read from markup are clamped so that hostile values
// cannot overflow the integer geometry or ask for gigantic fonts.
constexpr int kMaxCoord = 1 << 20;
// The base font size is held to 1..400 and a SIZE attribute is read with the same upper limit.
constexpr int kMaxFontSize = 400;

QLatin1StringView L(const char* s)
{
    return QLatin1StringView(s);
}

// Callers add in long long and narrow here, so the sum itself cannot overflow. The limit of 4 *
// 2^20 = 4194304 either way leaves room in an int for a few further plain additions such as FX +
// w.
int clampCoord(long long v)
{
    return int(std::clamp<long long>(v, -kMaxCoord * 4LL, kMaxCoord * 4LL));
}

// "n is the number in double quotes after the first letter x".
int xNumber(QStringView Tag, int From)
{
    // A negative number becomes 0, so the X of an indent or offset tag never points left of the
    // line's start.
    const QString v = AttrValue(Tag, L("X"), From);
    return std::max(0, ReadNumber(v, kMaxCoord));
}

} // namespace

// Finds the last character that is not a blank by walking back from the end; it stays -1 for an
// empty or blank text. The call's S must therefore be prepared before the engine is built, and
// must not change afterwards.
TLineEngine::TLineEngine(TCall& Call)
    : C(Call)
{
    for (qsizetype i = C.S.size() - 1; i >= 0; --i)
        if (C.S[i] != u' ') {
            FLastNonBlank = i;
            break;
        }
}

// Splits the line into runs and tags and applies each to St. Measuring decides where the line ends
// and fills M and the plain text; drawing and hit testing then replay the same characters with
// their own state and the measured M. A change that affects widths must act alike in all modes, or
// the replay drifts from what was measured.
qsizetype TLineEngine::Line(
    TMode Mode, TState& St, qsizetype Pos, qsizetype End, const TRect& R, TLineMetrics& M)
{
    FMode = Mode;
    FLineEnd = End;
    FDrawing = Mode == TMode::Draw && C.Painter;
    // Measuring leaves the offset out of FX and takes it off the available width instead.
    FX = R.Left + (Mode != TMode::Measure ? St.LineOffset : 0);
    // SubExtra is still 0 when measuring starts; in the later passes it holds the measured value,
    // so ordinary text ends above the room kept for subscripts.
    FRunBottom = R.Bottom - M.SubExtra;
    FLineWidth = 0;
    FListItems = 0;
    FLineEndsBlank = false;
    FHitText = false;
    FHitImage = false;
    FTracking = false;
    FAnchorStartX = FX; // an anchor begun on an earlier line starts here

    const QString& S = C.S;
    const qsizetype n = S.size();
    bool ended = false;
    while (!ended && Pos < End) {
        // The next run: up to the next "<", or with word wrap up to and
        // including the first blank before it.
        qsizetype p = Pos;
        // With word wrap "ab cd<B>" gives the run "ab " and then "cd", so each blank is a possible
        // break. Without word wrap it is one run, "ab cd".
        while (p < End && S[p] != u'<') {
            if (C.WordWrap && S[p] == u' ') {
                ++p;
                break;
            }
            ++p;
        }
        if (p > Pos) {
            const QStringView raw(S.constData() + Pos, p - Pos);
            // Without references the run borrows the prepared text's
            // characters, which die with the call: what outlives it copies
            // them (the font caches, and the plain text through a view:
            // appending a borrowed string to an empty one would share it).
            const QString run
                = raw.contains(u'&') ? DecodeRunEntities(raw) : QString::fromRawData(raw.data(), raw.size());
            TFontEntry* fe = St.font();
            // Hidden text takes no width and no height. It is appended while measuring only, since
            // the same characters come by again in the drawing or hit-testing pass.
            if (St.Hidden) {
                // Hidden text goes into the plain text only.
                if (Mode == TMode::Measure)
                    C.PlainText->append(QStringView(run));
                Pos = p;
            } else {
                const int h = fe->Height;
                const int w = fe->Width(run);
                bool stays = true;
                if (Mode == TMode::Measure) {
                    FLineWidth = clampCoord((long long)FLineWidth + w);
                    // A word wider than the line is never wrapped, and a
                    // word is not broken where a tag sits inside it.
                    const int avail = R.Width() - St.LineOffset;
                    // With 100 pixels available, 80 used and a word of 30 after a blank, 110 does
                    // not fit: the 30 is taken back and Pos stays, so the word opens the next
                    // line. A word of 100 or more stays where it is, since no line would hold it.
                    if (C.WordWrap && !(FLineWidth <= avail || w >= avail || !FLineEndsBlank)) {
                        FLineWidth -= w;
                        stays = false;
                        ended = true;
                    }
                } else {
                    // Drawing counts the width as measuring and hit testing
                    // do, so an indent tag places the next run alike in all.
                    FLineWidth = clampCoord((long long)FLineWidth + w);
                    if (Mode == TMode::HitTest) {
                        // FHitText records a match in X alone; DrawMarkup tests the height of the
                        // text strip itself. The link, the title and the tracking of the anchor's
                        // rectangle also need Y to be inside this run.
                        if (St.InAnchor && C.HitX >= FX && C.HitX <= FX + w) {
                            FHitText = true;
                            if (R.Top < C.HitY && C.HitY < R.Top + h) {
                                *C.AnchorAtPoint = St.Link;
                                *C.AnchorInfo = St.Title;
                                FTracking = true;
                            }
                        }
                    } else {
                        DrawRun(St, run, p, Pos, w, R, M);
                        // AnchorCounter is raised when the anchor opens, so the first anchor has 1
                        // and matches FocusAnchor 0. HoverAnchor, by contrast, is compared with
                        // the counter itself.
                        if (St.InAnchor && St.AnchorCounter - 1 == C.FocusAnchor)
                            *C.AnchorInfo = St.Link;
                    }
                    FX = clampCoord((long long)FX + w);
                }
                if (stays) {
                    if (Mode == TMode::Measure) {
                        FX = clampCoord((long long)FX + w);
                        M.Height = std::max(M.Height, h);
                        // The extra room is half the run's height and grows only for a clearly
                        // larger font: a run of 16 gives 8, a second run of 16 leaves it (8 is not
                        // below 4), and a run of 40 raises it to 20 (8 is below 10).
                        if (St.Sub && M.SubExtra < h / 4)
                            M.SubExtra = h / 2;
                        if (St.Sup && M.SupExtra < h / 4)
                            M.SupExtra = h / 2;
                        C.PlainText->append(QStringView(run));
                    }
                    // Looks at the raw text, so a blank written as a character reference does not
                    // allow a break after it.
                    FLineEndsBlank = raw.back() == u' ';
                    Pos = p;
                }
            }
        }
        // A run may also have stopped after a blank; then the loop goes on with the next run
        // instead of a tag.
        if (ended || Pos >= End || S[Pos] != u'<')
            continue;

        // A tag: up to the next ">"; without one (or with a "<" too close
        // to the end) the rest of the text goes.
        qsizetype tagEnd = n;
        bool valid = false;
        if (n - Pos > 2) {
            const qsizetype gt = S.indexOf(u'>', Pos + 1);
            if (gt >= 0) {
                tagEnd = gt + 1;
                valid = true;
            }
        }
        if (!valid) {
            // Measuring thus takes the whole rest of the text into this line, which becomes the
            // last one.
            Pos = std::max(End, n);
            break;
        }
        const QStringView tag(S.constData() + Pos, tagEnd - Pos);
        switch (ApplyTag(St, tag, R, M)) {
        case TTagResult::Consumed:
            Pos = tagEnd;
            break;
        case TTagResult::EndsLine:
            Pos = tagEnd;
            ended = true;
            break;
        // Pos stays on the tag, which is applied again as the first thing on the next line.
        // Whoever returns this must do so before changing St, or the change would count twice.
        case TTagResult::EndsLineBefore:
            ended = true;
            break;
        }
    }

    if (FTracking)
        EndTracking(St, R); // the anchor goes on in the next line
    if (FDrawing)
        C.Text.Flush();
    // The stored width has 2 pixels added: a line of 50 stores 52, and a later line of 60 stores
    // 62.
    if (Mode == TMode::Measure && FLineWidth > C.MarkupWidth)
        C.MarkupWidth = FLineWidth + 2;
    return Pos;
}

// Closes the rectangle of the anchor under the point at the current FX, so it must run before
// anything else moves FX. It covers only the part of the anchor on this line; the number is the
// counter, beginning at 1.
void TLineEngine::EndTracking(TState& St, const TRect& R)
{
    FTracking = false;
    C.AnchorNumberAtPoint = St.AnchorCounter;
    *C.AnchorRectAtPoint = TRect(FAnchorStartX, R.Top, FX, FRunBottom);
}

// Decides whether a run keeps its trailing blanks underlined. It asks for something other than
// blanks after the run, and for a blank at or after RunStart that comes before the next closing
// anchor tag, if there is one.
bool TLineEngine::ContinueUnderline(qsizetype RunStart, qsizetype RunEnd)
{
    // Only while a further word follows inside the same underlined stretch.
    if (FLastNonBlank < RunEnd)
        return false;
    const QString& S = C.S;
    const qsizetype blank = FNextBlank.next(RunStart, [&](qsizetype from) { return S.indexOf(u' ', from); });
    if (blank < 0)
        return false;
    // Drawing asks with a growing RunStart, so the finder reuses its last result until that
    // position is passed; a result of -1 holds for the rest of the text.
    const qsizetype closeA = FNextCloseA.next(RunStart, [&](qsizetype from) {
        return qsizetype(
            FindNoCase(S, L("</A"), int(std::min<qsizetype>(from, std::numeric_limits<int>::max()))));
    });
    return closeA < 0 || blank < closeA;
}

// Queues the run's shadow and text and draws the error mark. Width remains that of the full run
// even when trailing blanks are cut off, so the background still fills the space up to the next
// run.
void TLineEngine::DrawRun(TState& St, const QString& Run, qsizetype RunEnd, qsizetype RunStart, int Width,
    const TRect& R, const TLineMetrics& M)
{
    // In draw mode without a painter nothing is painted, but the caller still moves FX and keeps
    // the state going.
    if (!FDrawing)
        return;
    // The text is placed by top; bottom serves only the zigzag. With a SupExtra of 8, superscript
    // text moves up by 4 and its zigzag by 8.
    int top = R.Top;
    int bottom = FRunBottom;
    if (St.Sup) {
        bottom -= M.SupExtra;
        top -= M.SupExtra / 2;
    }
    if (St.Sub) {
        bottom += M.SubExtra;
        top += M.SubExtra / 2;
    }
    bottom -= M.TextOffset;
    TFontEntry* fe = St.font();
    const TColor bk = St.Bk;
    // The painter underlines trailing blanks; they are underlined only while
    // the underlined text goes on with a further word on the same line.
    QString shown = Run;
    if (St.Font.HasStyle(fsUnderline) && (RunEnd >= FLineEnd || !ContinueUnderline(RunStart, RunEnd)))
        while (shown.endsWith(u' '))
            shown.chop(1);
    // The shadow is added first so that the text lies over it.
    if (St.Shadow)
        PaintText(C.Text, fe, shown, FX + C.ShadowOffset, top + C.ShadowOffset, C.ShadowColor, bk, Width);
    if (Run != QLatin1StringView(" "))
        PaintText(C.Text, fe, shown, FX, top, St.Font.Color, bk, Width);
    // Interrupt paints the pending text first, so the zigzag comes on top of the run just added.
    if (St.Error)
        PaintZigzag(C.Text.Interrupt(), FX, FX + Width, bottom);
}

// Applies one tag to the state and tells Line whether the line goes on. Font name, size, bold and
// italic change in all modes because widths depend on them, while backgrounds, highlight and error
// marks change only when drawing. Attributes are searched from the position ClassifyTag gives.
TLineEngine::TTagResult TLineEngine::ApplyTag(TState& St, QStringView Tag, const TRect& R, TLineMetrics& M)
{
    const TTagInfo ti = ClassifyTag(Tag);
    const bool drawing = FMode == TMode::Draw;
    const int from = ti.AttrStart;
    auto upperAttr = [&](const char* name) {
        QString v = AttrValue(Tag, L(name), from);
        return v.isNull() ? v : v.toUpper();
    };
    auto colorAttr = [&](const char* name, TColor& out) {
        const QString v = upperAttr(name);
        if (v.isEmpty())
            return false; // an empty value leaves the colour unset
        out = ColorFromValue(v);
        return true;
    };
    // Without hover effects every anchor counts as hovered and is underlined; with them only the
    // one whose counter equals HoverAnchor. The counter does not change between an opening tag and
    // its closing tag, so both get the same answer.
    auto hovered = [&] { return !C.HoverEffects || St.AnchorCounter == C.HoverAnchor; };

    if (ti.Closing) {
        switch (ti.Tag) {
        case TTag::Anchor:
            St.InAnchor = false;
            if (drawing && hovered()) {
                St.Font.SetStyle(fsUnderline, false);
                // The flags tell whether the opening tag really replaced a colour; without them a
                // closing tag would put back a value that was never saved.
                if (St.AnchorBkApplied)
                    St.Bk = St.AnchorSavedBk;
                if (St.AnchorColorApplied)
                    St.Font.Color = St.AnchorSavedColor;
                St.AnchorBkApplied = St.AnchorColorApplied = false;
                St.fontChanged();
            }
            // Outside a selection this overrides the colour put back above: text after an anchor
            // takes the base colour, even inside a coloured font tag.
            if (!C.Selected)
                St.Font.Color = C.Base.Color;
            if (FTracking)
                EndTracking(St, R);
            break;
        case TTag::Bold:
            // Entry holds the font already resolved, so a change of name, size or style must be
            // followed by fontChanged, or text would be measured and drawn in the old font. A
            // change of colour does not need it.
            St.Font.SetStyle(fsBold, false);
            St.fontChanged();
            break;
        case TTag::Blink:
            St.Font.Color = C.Base.Color;
            break;
        case TTag::Error:
            if (drawing)
                St.Error = false;
            break;
        // There is no stack of fonts: the closing tag goes back to the base name and size of the
        // call, even inside an outer font tag.
        case TTag::Font:
            St.Font.Name = C.Base.Name;
            St.Font.Size = C.Base.Size;
            St.fontChanged();
            if (drawing && !C.Selected) {
                St.Font.Color = C.Base.Color;
                St.Bk = St.FontSavedBk;
            }
            break;
        case TTag::Highlight:
            if (drawing) {
                St.Font.Color = St.HiSavedColor;
                St.Bk = St.HiSavedBk;
            }
            break;
        case TTag::Italic:
            St.Font.SetStyle(fsItalic, false);
            St.fontChanged();
            break;
        case TTag::ListItem:
            return TTagResult::EndsLine;
        case TTag::Offset:
            // The rest of the current line keeps its place; the next line starts at the left
            // again.
            St.LineOffset = 0;
            break;
        // Alignment and indent are left as they are, so they hold for the following lines until
        // another paragraph tag sets them.
        case TTag::Paragraph:
            if (drawing)
                St.Bk = St.ParaSavedBk;
            return TTagResult::EndsLine;
        case TTag::SubSup:
            St.Sub = St.Sup = false;
            break;
        case TTag::Shadow:
            St.Shadow = false;
            break;
        case TTag::Strike:
            St.Font.SetStyle(fsStrikeOut, false);
            St.fontChanged();
            break;
        case TTag::Underline:
            St.Font.SetStyle(fsUnderline, false);
            St.fontChanged();
            break;
        case TTag::List:
            // A closing tag without an open list leaves the depth at 0.
            if (St.ListDepth > 0)
                --St.ListDepth;
            break;
        case TTag::Hidden:
            St.Hidden = false;
            break;
        default:
            break;
        }
        return TTagResult::Consumed;
    }

    switch (ti.Tag) {
    case TTag::Anchor: {
        // Counted in every mode: the measuring state's final value becomes AnchorCount, and the
        // drawing state must reach the same numbers for the focus and hover comparisons.
        ++St.AnchorCounter;
        St.InAnchor = true;
        const QString href = AttrValue(Tag, L("HREF"), from);
        // A missing attribute leaves the value of the anchor before.
        if (!href.isNull())
            St.Link = href;
        const QString title = AttrValue(Tag, L("TITLE"), from);
        if (!title.isNull())
            St.Title = title;
        const bool isHovered = St.AnchorCounter == C.HoverAnchor;
        if (!C.Selected && !(isHovered && C.HoverTextColor != clNone && C.HoverEffects))
            St.Font.Color = C.AnchorColor;
        // Runs after the anchor colour has been set, so the hover text colour wins over it.
        if (drawing && hovered()) {
            St.Font.SetStyle(fsUnderline, true);
            St.fontChanged();
            if (C.HoverColor != clNone) {
                St.AnchorSavedBk = St.Bk;
                St.Bk = C.HoverColor;
                St.AnchorBkApplied = true;
            }
            if (C.HoverTextColor != clNone) {
                St.AnchorSavedColor = St.Font.Color;
                St.Font.Color = C.HoverTextColor;
                St.AnchorColorApplied = true;
            }
        }
        if (FMode == TMode::HitTest)
            FAnchorStartX = FX;
        break;
    }
    case TTag::Bold:
        St.Font.SetStyle(fsBold, true);
        St.fontChanged();
        break;
    case TTag::Blink:
        // The text turns white but keeps its width, so the layout does not move while it blinks.
        if (!C.Blink)
            St.Font.Color = clWhite;
        break;
    case TTag::Body:
        if (drawing && !C.Selected) {
            // A tag with BGCOLORTO gets no background, even if it also gives a BGCOLOR.
            if (FindNoCase(Tag, L("BGCOLORTO"), from) >= 0) {
                St.Bk = clNone;
            } else {
                TColor c;
                if (colorAttr("BGCOLOR", c)) {
                    St.FontSavedBk = St.Bk;
                    St.Bk = c;
                }
            }
        }
        break;
    case TTag::Break:
        // Added while measuring only, so that the drawing pass does not add the break a second
        // time.
        if (FMode == TMode::Measure)
            C.PlainText->append(u'\r');
        return TTagResult::EndsLine;
    case TTag::Error:
        if (drawing)
            St.Error = true;
        break;
    case TTag::Font: {
        const QString face = upperAttr("FACE");
        if (!face.isEmpty()) {
            St.Font.Name = face;
            St.fontChanged();
        }
        TColor c;
        // The leading blank keeps the search from finding the COLOR inside BGCOLOR.
        if (!C.Selected && colorAttr(" COLOR", c))
            St.Font.Color = c;
        if (drawing && !C.Selected && colorAttr("BGCOLOR", c)) {
            St.FontSavedBk = St.Bk;
            St.Bk = c;
        }
        const int at = FindNoCase(Tag, L("SIZE"), from);
        if (at >= 0) {
            const qsizetype eq = Tag.indexOf(u'=', at + 4);
            if (eq >= 0) {
                QStringView v = Tag.mid(eq + 1);
                if (v.startsWith(u'"'))
                    v = v.mid(1);
                const int n = ReadNumber(v, kMaxFontSize);
                // Sizes 1 to 5 are steps in this table, so 3 means 12; any other number is the
                // font size itself, so 20 stays 20.
                static const int kSizes[] = { 8, 10, 12, 14, 16 };
                const int size = (n >= 1 && n <= 5) ? kSizes[n - 1] : n;
                // A size of 0 or less cannot be drawn; it leaves the size.
                if (size > 0) {
                    St.Font.Size = size;
                    St.fontChanged();
                }
            }
        }
        break;
    }
    case TTag::Highlight:
        if (drawing) {
            St.HiSavedColor = St.Font.Color;
            St.HiSavedBk = St.Bk;
            St.Bk = clHighlight;
            St.Font.Color = clHighlightText;
        }
        break;
    case TTag::Rule:
        // R.Bottom is the measured bottom of the line, with line spacing and sub and superscript
        // room included, so the rule lies just below the line.
        if (drawing)
            PaintLine(C.Text.Interrupt(), R.Left, R.Bottom + 1, R.Right, R.Bottom + 1, clBlack);
        return TTagResult::EndsLine;
    case TTag::Italic:
        St.Font.SetStyle(fsItalic, true);
        St.fontChanged();
        break;
    case TTag::Indent: {
        const int v = xNumber(Tag, from);
        if (FLineWidth < v) {
            FLineWidth = v;
            FX = R.Left + v;
        }
        break;
    }
    case TTag::Image:
        return ApplyImage(St, Tag, from, R, M);
    case TTag::ListItem:
        return ApplyListItem(St, Tag, from, R);
    // Unlike an indent this sets the position outright, also backwards, and later lines start at
    // the same offset until the closing tag.
    case TTag::Offset: {
        const int v = xNumber(Tag, from);
        St.LineOffset = v;
        FX = R.Left + v;
        FLineWidth = v;
        break;
    }
    case TTag::Paragraph: {
        const QString align = upperAttr("ALIGN");
        if (align.contains(L("RIGHT")))
            St.Align = TAlign::Right;
        if (align.contains(L("LEFT")))
            St.Align = TAlign::Left;
        if (align.contains(L("CENTER")))
            St.Align = TAlign::Center;
        const QString indent = AttrValue(Tag, L("INDENT"), from);
        if (!indent.isNull())
            St.Indent = std::clamp(ReadNumber(indent, kMaxCoord), -kMaxCoord, kMaxCoord);
        if (drawing) {
            TColor c;
            St.ParaSavedBk = clNone;
            if (colorAttr("BGCOLOR", c)) {
                St.ParaSavedBk = St.Bk;
                St.Bk = c;
            }
            if (FindNoCase(Tag, L("BGCOLORTO"), from) >= 0)
                St.Bk = clNone;
        }
        break;
    }
    case TTag::Strike:
        St.Font.SetStyle(fsStrikeOut, true);
        St.fontChanged();
        break;
    case TTag::Shadow:
        St.Shadow = true;
        break;
    case TTag::Sub:
        St.Sub = true;
        break;
    case TTag::Sup:
        St.Sup = true;
        break;
    case TTag::Underline:
        St.Font.SetStyle(fsUnderline, true);
        St.fontChanged();
        break;
    case TTag::List:
        // The limit keeps the depth from overflowing; the 12 pixels per level are multiplied in
        // long long and clamped.
        if (St.ListDepth < kMaxCoord)
            ++St.ListDepth;
        return TTagResult::EndsLine;
    case TTag::Hidden:
        St.Hidden = true;
        break;
    default:
        break;
    }
    return TTagResult::Consumed;
}

// Places one image: resolves it, checks that it fits, draws or hit-tests it, then moves on by its
// width. Only measuring goes on to adjust the line's height and text offset.
TLineEngine::TTagResult TLineEngine::ApplyImage(
    TState& St, QStringView Tag, int AttrStart, const TRect& R, TLineMetrics& M)
{
    TImageRef img = ResolveImage(C, AttrValue(Tag, L("SRC"), AttrStart));
    if (img.K == TImageRef::Picture) {
        const int w = ReadNumber(AttrValue(Tag, L("WIDTH"), AttrStart), kMaxCoord);
        const int h = ReadNumber(AttrValue(Tag, L("HEIGHT"), AttrStart), kMaxCoord);
        // Only a container picture can be resized, and only when both values are positive; one
        // alone is ignored.
        if (w > 0 && h > 0) {
            img.W = w;
            img.H = h;
        }
    }

    if (FMode == TMode::Measure) {
        // A picture that does not fit goes to the next line (unless it is
        // wider than the whole line anyway).
        if ((long long)FLineWidth + img.W > R.Width() && R.Width() > img.W)
            return TTagResult::EndsLineBefore;
    }
    ++St.ImageCounter;
    if (FDrawing) {
        // Text queued so far must be painted before the image, which goes straight to the painter.
        C.Text.Interrupt();
        PaintImage(C, img, FX, R.Top);
    }
    if (FMode == TMode::HitTest && St.InAnchor && FX < C.HitX && C.HitX < FX + img.W && R.Top < C.HitY
        && C.HitY < R.Top + img.H) {
        FHitImage = true;
        *C.AnchorAtPoint = St.Link;
        if (!St.Title.isEmpty())
            *C.AnchorInfo = St.Title;
    }
    FLineWidth = clampCoord((long long)FLineWidth + img.W);
    FX = clampCoord((long long)FX + img.W);
    if (FMode != TMode::Measure)
        return TTagResult::Consumed;

    // With an image 40 high and a font 16 high, TOP gives a text offset of 24 and MIDDLE gives 12,
    // both counted up from the line's bottom.
    M.Height = std::max(M.Height, img.H);
    const int gh = St.font()->Height;
    const QString align = AttrValue(Tag, L("ALIGN"), AttrStart).toUpper();
    if (align.startsWith(L("TOP")))
        M.TextOffset = M.Height - gh;
    else if (align.startsWith(L("MIDDLE")))
        M.TextOffset = (M.Height - gh) / 2;
    // The line falls back to the height of the text, so the next line starts beside the picture
    // instead of below it.
    if (FindNoCase(Tag, L("WRAP"), AttrStart) >= 0) {
        M.Height = gh;
        M.TextOffset = 0;
    }
    return TTagResult::Consumed;
}

// Places the bullet and moves the text behind it. At depth 2 the width grows by 24 while FX moves
// 12 to the bullet and another 12 to the text, so both end at 24. At depth 0 the two moves of FX
// cancel out and the bullet hangs 12 pixels to the left.
TLineEngine::TTagResult TLineEngine::ApplyListItem(TState& St, QStringView Tag, int AttrStart, const TRect& R)
{
    // Tested only while measuring; the other passes get lines that are already cut.
    if (FMode == TMode::Measure && FListItems > 0)
        return TTagResult::EndsLineBefore; // one item per line
    ++FListItems;
    const int depth = St.ListDepth;
    FLineWidth = clampCoord((long long)FLineWidth + 12LL * depth);
    FX = clampCoord((long long)FX + 12LL * (depth - 1));
    if (FDrawing && !St.Hidden) {
        const QString type = AttrValue(Tag, L("TYPE"), AttrStart).toUpper();
        const QString colorText = AttrValue(Tag, L("COLOR"), AttrStart).toUpper();
        const bool hasColor = !colorText.isEmpty();
        const TColor color = hasColor ? ColorFromValue(colorText) : clNone;
        // Without a TYPE, odd depths get the round bullet and even ones an "o". A TYPE that
        // matches none of the branches draws nothing, but the text still moves.
        if (type.isNull()) {
            // The bullet character of the depth, in the text font.
            const QString bullet = (depth % 2 == 1) ? QString(QChar(0x2022)) : QStringLiteral("o");
            PaintText(C.Text, St.font(), bullet, FX, R.Top, hasColor ? color : St.Font.Color, clNone, 0);
        } else if (type == L("SQUARE") || type == L("CIRCLE")) {
            PaintSquare(C.Text.Interrupt(), FX, R.Top + 2, hasColor ? color : clWhite, type == L("CIRCLE"));
        } else if (type == L("IMAGE")) {
            const QString name = AttrValue(Tag, L("NAME"), AttrStart).toUpper();
            int w = 0, h = 0;
            if (PictureSize(C.Pictures, name, w, h)) {
                C.Text.Interrupt();
                PaintPicture(C, name, TRect(FX, R.Top + 2, FX + w, R.Top + 2 + h));
                // A picture 20 wide moves FX by 8 here and by 12 below, so the text starts at its
                // right edge.
                if (w > 12)
                    FX = clampCoord((long long)FX + w - 12);
            }
        }
    }
    FX = clampCoord((long long)FX + 12);
    return TTagResult::Consumed;
}

} // namespace markup

// ---------------------------------------------------------------- DrawMarkup

using namespace markup;

// Measures each line, aligns it by the result, then draws or hit-tests it before going to the
// next. Returns true only in a hit test that finds an anchor's text or image. AnchorRectAtPoint is
// not cleared: it is written only when the text of an anchor is hit. MeasureOnly wins over
// HitTestOnly.
bool DrawMarkup(TGPGraphics* Graphics, const TFont* Font, const QString& Text, const TRect& Rect,
    const TCustomImageList* Images, int HitX, int HitY, int FocusAnchor, int HoverAnchor, int ShadowOffset,
    bool HitTestOnly, bool MeasureOnly, bool Printing, bool Selected, bool Blink, bool HoverEffects,
    bool WordWrap, double Scale, TColor AnchorColor, TColor HoverColor, TColor HoverTextColor,
    TColor ShadowColor, QString& AnchorAtPoint, QString& PlainText, QString& AnchorInfo, int& MarkupWidth,
    int& MarkupHeight, int& AnchorCount, int& AnchorNumberAtPoint, TRect& AnchorRectAtPoint,
    void* PictureCache, TGDIPPictureContainer* Pictures, int LineSpacing)
{
    (void)PictureCache;
    AnchorAtPoint.clear();
    PlainText.clear();
    AnchorInfo.clear();
    MarkupWidth = 0;
    MarkupHeight = 0;
    AnchorCount = 0;
    AnchorNumberAtPoint = -1;

    // Done before either state resolves a font, since both keep plain pointers to font entries
    // from line to line.
    TrimFontCache();

    TCall c;
    c.Graphics = Graphics;
    c.Painter = (MeasureOnly || HitTestOnly) ? nullptr : BeginSurface(Graphics);
    c.Text.Begin(c.Painter);
    c.Images = Images;
    c.Pictures = Pictures;
    c.HitX = HitX;
    c.HitY = HitY;
    c.FocusAnchor = FocusAnchor;
    c.HoverAnchor = HoverAnchor;
    c.ShadowOffset = ShadowOffset;
    c.Printing = Printing;
    c.Selected = Selected;
    c.Blink = Blink;
    c.HoverEffects = HoverEffects;
    c.WordWrap = WordWrap;
    c.Scale = Scale;
    c.AnchorColor = AnchorColor;
    c.HoverColor = HoverColor;
    c.HoverTextColor = HoverTextColor;
    c.ShadowColor = ShadowColor;
    c.AnchorAtPoint = &AnchorAtPoint;
    c.PlainText = &PlainText;
    c.AnchorInfo = &AnchorInfo;
    c.AnchorRectAtPoint = &AnchorRectAtPoint;
    if (Font) {
        c.Base.Name = Font->Name();
        c.Base.Size = Font->Size();
        c.Base.Style = Font->Style().Bits();
        c.Base.Color = Font->Color();
    } else {
        const TFont def;
        c.Base.Name = def.Name();
        c.Base.Size = def.Size();
        c.Base.Style = def.Style().Bits();
        c.Base.Color = def.Color();
    }
    c.Base.Size = std::clamp(c.Base.Size, 1, kMaxFontSize);
    // Runs borrow the characters of S, so it must stay unchanged until the last text has been
    // painted.
    c.S = PrepareMarkupText(Text);

    TState measureState;
    measureState.Font = c.Base;
    // A highlight closed without being opened gives back the font colour,
    // not an invisible one.
    measureState.HiSavedColor = c.Base.Color;
    // Two states are needed because measuring has already carried its own to the end of the line
    // when drawing starts at the beginning.
    TState drawState = measureState;
    TLineEngine engine(c);

    bool result = false;
    const qsizetype n = c.S.size();
    long long y = Rect.Top;
    long long height = 0;
    const int lineLeft = Rect.Left + 1;
    qsizetype pos = 0;
    while (pos < n) {
        // The font in force at the start gives the least height of the line, so a line holding
        // only a break still takes up room.
        const int th = measureState.font()->Height;
        TLineMetrics m;
        m.Height = th;
        const qsizetype lineStart = pos;
        const int top = clampCoord(y);
        pos = engine.Line(
            TMode::Measure, measureState, pos, n, TRect(lineLeft, top, Rect.Right, Rect.Bottom), m);
        if (pos == lineStart)
            break; // cannot happen: every line takes at least one token
        const int lineWidth = engine.LineWidth();
        // The last line gets no spacing after it.
        if (pos < n)
            m.Height += LineSpacing;

        // Uses the state after measuring, so an alignment set within the line already counts for
        // it. With lineLeft 1, Right 200 and a width of 100, right alignment starts at 100 and
        // centring at 1 + 99 / 2 = 50; a line that is too wide stays at the left.
        int startX = lineLeft;
        if (measureState.Align == TAlign::Right) {
            if (Rect.Right - lineWidth > lineLeft)
                startX = Rect.Right - lineWidth;
        } else if (measureState.Align == TAlign::Center) {
            const int room = Rect.Right - lineLeft - lineWidth;
            if (room > 0)
                startX = lineLeft + room / 2;
        }
        startX = clampCoord((long long)startX + measureState.Indent);

        const long long extra = (long long)m.Height + m.SubExtra + m.SupExtra;
        const int lineBottom = clampCoord(y + extra);
        if (!MeasureOnly) {
            TLineMetrics dm = m;
            engine.Line(HitTestOnly ? TMode::HitTest : TMode::Draw, drawState, lineStart, pos,
                TRect(startX, top, Rect.Right, lineBottom), dm);
            // Accepts only the strip of text: with a bottom of 140, an offset of 12 and a font
            // height of 16, HitY must lie between 112 and 128, both excluded.
            if (engine.HitOnText() && lineBottom - m.TextOffset - th < HitY
                && HitY < lineBottom - m.TextOffset)
                result = true;
            if (engine.HitOnImage())
                result = true;
        }
        y += extra;
        height += extra;
        // Stops when another line of this font's height would pass the bottom, so height and
        // anchor count then cover only the lines laid out so far. Measuring goes through the whole
        // text.
        if (!MeasureOnly && y + th > Rect.Bottom)
            break;
    }

    // Pending text must reach the painter before the surface is ended.
    c.Text.Flush();
    EndSurface(c.Painter);

    // An empty text is reported as one line high.
    if (height == 0)
        height = measureState.font()->Height;
    MarkupHeight = int(std::min<long long>(height + 2, std::numeric_limits<int>::max()));
    MarkupWidth = c.MarkupWidth;
    AnchorCount = measureState.AnchorCounter;
    AnchorNumberAtPoint = c.AnchorNumberAtPoint;
    return result;
}
