// The fill's properties, change notification, copying and its INI and
// clipboard forms.
#include "FillTestSupport.h"

#include "classlib/Clipbrd.h"
#include "classlib/ComponentStream.h"
#include "classlib/IniFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace filltest;
using enum TLuxGradientType;
using enum TFillPicturePosition;
using enum TFillRoundingType;

namespace {

// Counts OnChange of a fill.
struct ChangeCounter {
    // The handler keeps the address of this counter, so the counter must stay where it is and must
    // not be copied. It also replaces a handler that the fill already had.
    explicit ChangeCounter(TGDIPFill& f)
    {
        f.OnChange = [this, &f](TObject* sender) {
            // The sender must be the fill itself, even if the change happened inside a picture it
            // owns.
            EXPECT_EQ(sender, &f);
            ++count;
        };
    }
    int count = 0;
};

// The published state of a fill as the stream form sees it (pictures included).
QList<TStreamProperty> Published(const TGDIPFill& f)
{
    QList<TStreamProperty> props;
    f.WriteStreamProperties(props, QString());
    return props;
}

// The sizes are asserted first because the loop indexes both lists with one counter. A failed
// ASSERT leaves this helper but not the test that called it. Picture bytes are compared on their
// own as well, apart from the property list.
void ExpectSamePublished(const TGDIPFill& a, const TGDIPFill& b)
{
    const auto pa = Published(a), pb = Published(b);
    ASSERT_EQ(pa.size(), pb.size());
    for (int i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i].Name, pb[i].Name);
        EXPECT_TRUE(pa[i].Value == pb[i].Value) << pa[i].Name.toStdString();
    }
    EXPECT_EQ(a.Picture()->Data(), b.Picture()->Data());
    EXPECT_EQ(a.BackGroundPicture()->Data(), b.BackGroundPicture()->Data());
}

// A fill that differs from the defaults almost everywhere.
void MakeUnusual(TGDIPFill& f)
{
    // The values are picked to expose mix-ups. The four opacities are 1 to 4, so two swapped
    // properties show, and the picture offsets include a negative number and 70000, which does not
    // fit in 16 bits.
    f.SetColor(clRed);
    f.SetColorTo(TColor(0x123456));
    f.SetColorMirror(clBtnFace);
    f.SetColorMirrorTo(clWhite);
    f.SetGradientType(gtHatch);
    f.SetGradientMirrorType(gtAngle);
    f.SetHatchStyle(HatchStyleWeave);
    f.SetHatchStyleMirror(HatchStyleSolidDiamond);
    f.SetBackGroundPictureMode(TFillPictureMode::pmInsideFill);
    f.SetBackGroundPicturePosition(ppTiled);
    f.SetBackGroundPictureLeft(-7);
    f.SetBackGroundPictureTop(70000);
    f.SetPicturePosition(ppCustom);
    f.SetPictureLeft(3);
    f.SetPictureTop(4);
    f.SetPictureSize(TFillPictureSize::psCustom);
    f.SetPictureWidth(16);
    f.SetPictureHeight(17);
    f.SetOpacity(1);
    f.SetOpacityTo(2);
    f.SetOpacityMirror(3);
    f.SetOpacityMirrorTo(4);
    f.SetBorderColor(clNavy);
    f.SetBorderOpacity(200);
    f.SetBorderWidth(3);
    f.SetRounding(9);
    f.SetRoundingType(rtLeft);
    f.SetShadowColor(clNone);
    f.SetShadowOffset(5);
    f.SetAngle(135);
    LoadBytes(f.Picture(), SolidPng(4, 3, Qt::green));
    LoadBytes(f.BackGroundPicture(), SolidPng(2, 2, Qt::blue));
}

// GoogleTest builds a new fixture for each test, so each gets its own temporary directory and no
// INI file is left over from another test.
class FillIniTest : public ::testing::Test {
protected:
    QString IniPath() const { return dir.filePath("fill.ini"); }
    // Reads the file as plain text, past TIniFile, so tests can check spelling and order of the
    // keys. The check inside is an EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    QString ReadIniText() const
    {
        QFile file(IniPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    QTemporaryDir dir;
};

} // namespace

// ---------------------------------------------------------------- change notification

TEST(FillModel, SettersNotifyOnlyWhenTheValueChanges)
{
    const std::vector<std::pair<const char*, std::function<void(TGDIPFill&)>>> setters {
        { "Color", [](TGDIPFill& f) { f.SetColor(clRed); } },
        { "ColorMirror", [](TGDIPFill& f) { f.SetColorMirror(clWhite); } },
        { "GradientType", [](TGDIPFill& f) { f.SetGradientType(gtRadial); } },
        { "HatchStyleMirror", [](TGDIPFill& f) { f.SetHatchStyleMirror(HatchStyleCross); } },
        { "PictureSize", [](TGDIPFill& f) { f.SetPictureSize(TFillPictureSize::psCustom); } },
        { "OpacityMirrorTo", [](TGDIPFill& f) { f.SetOpacityMirrorTo(0); } },
        { "Rounding", [](TGDIPFill& f) { f.SetRounding(4); } },
        { "RoundingType", [](TGDIPFill& f) { f.SetRoundingType(rtRight); } },
        { "Angle", [](TGDIPFill& f) { f.SetAngle(-90); } },
        { "Focus", [](TGDIPFill& f) { f.SetFocus(true); } },
        { "FocusColor", [](TGDIPFill& f) { f.SetFocusColor(clRed); } },
    };
    for (const auto& [name, set] : setters) {
        // A new fill for each setter, so the first call really changes a default. The second call
        // passes the same value and must not raise the count.
        TGDIPFill f;
        ChangeCounter changes(f);
        set(f);
        EXPECT_EQ(changes.count, 1) << name;
        set(f);
        EXPECT_EQ(changes.count, 1) << name << " set again to the same value";
    }
}

TEST(FillModel, PicturesNotifyThroughTheFill)
{
    TGDIPFill f;
    ChangeCounter changes(f);
    f.SetPicture(f.Picture()); // its own picture: nothing to do
    EXPECT_EQ(changes.count, 0);

    TLuxGDIPPicture other;
    LoadBytes(&other, SolidPng(2, 2, Qt::red));
    f.SetBackGroundPicture(&other);
    EXPECT_EQ(f.BackGroundPicture()->Data(), other.Data());
    EXPECT_NE(f.BackGroundPicture(), &other); // copied, not shared
    // A lower bound, not an exact number: the test asks that copying a picture is reported, not
    // how often.
    EXPECT_GE(changes.count, 1);

    const int before = changes.count;
    LoadBytes(f.Picture(), SolidPng(3, 3, Qt::red)); // a change inside the owned picture
    EXPECT_GT(changes.count, before);
}

TEST(FillModel, UpdateBracketSilencesSettersAndRaisesNothingAtItsEnd)
{
    TGDIPFill f;
    ChangeCounter changes(f);
    // If the counter went to -1 here, the first BeginUpdate below would bring it to 0 and the
    // setters would no longer be silenced.
    f.EndUpdate(); // without a BeginUpdate: the counter stays at 0
    EXPECT_EQ(f.UpdateCount(), 0);
    f.BeginUpdate();
    f.BeginUpdate();
    f.SetColor(clRed);
    f.SetBorderWidth(4);
    f.EndUpdate();
    // The first EndUpdate closed just the inner bracket and left the counter at 1, so this change
    // must still be silent.
    f.SetAngle(10);
    f.EndUpdate();
    // The changes made inside the bracket are kept but never reported, not even once at the end.
    // Whoever uses the bracket has to refresh listeners itself.
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(f.Color(), clRed);
    // The angle is already 10 from inside the bracket, so another value is needed to make the
    // setter notify.
    f.SetAngle(11);
    EXPECT_EQ(changes.count, 1);
}

// ---------------------------------------------------------------- Assign

TEST(FillModel, AssignCopiesThroughTheSettersAndLeavesFocusAlone)
{
    TGDIPFill source, target;
    source.SetColor(clRed);
    source.SetRounding(6);
    source.SetBackGroundPictureMode(TFillPictureMode::pmInsideFill);
    source.SetFocus(true);
    source.SetFocusColor(clRed);
    ChangeCounter changes(target);
    bool sourceHandlerCalled = false;
    source.OnChange = [&](TObject*) { sourceHandlerCalled = true; };

    target.Assign(&source);
    // Colour, rounding and background picture mode differ and count once each. Focus and focus
    // colour differ too, but Assign leaves them out, so they neither count nor change the target.
    EXPECT_EQ(changes.count, 3); // one per differing property
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.Rounding(), 6);
    EXPECT_EQ(target.BackGroundPictureMode(), TFillPictureMode::pmInsideFill);
    EXPECT_FALSE(target.Focus());
    EXPECT_EQ(target.FocusColor(), clBlack);
    target.SetAngle(1); // its own handler stays
    EXPECT_EQ(changes.count, 4);
    EXPECT_FALSE(sourceHandlerCalled);
}

TEST(FillModel, AssignCopiesEveryPublishedPropertyAndBothPictures)
{
    TGDIPFill source, target;
    MakeUnusual(source);
    target.Assign(&source);
    ExpectSamePublished(source, target);
}

TEST(FillModel, AssignFromAnotherClassRaisesAndCopiesNothing)
{
    TGDIPFill f;
    ChangeCounter changes(f);
    TFont font;
    // The class is checked before anything is copied: no notification arrives and the colour is
    // still the default clSilver.
    EXPECT_THROW(f.Assign(&font), EInvalidCast);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(f.Color(), clSilver);
}

// ---------------------------------------------------------------- INI form

TEST_F(FillIniTest, RoundTripKeepsEveryStoredValue)
{
    TGDIPFill source, target;
    MakeUnusual(source);
    source.SaveToFile(IniPath(), "Fill");
    ChangeCounter changes(target);
    target.LoadFromFile(IniPath(), "Fill");
    // The picture-size mode has no key of its own: it stays as it was.
    target.SetPictureSize(TFillPictureSize::psCustom);
    // The comparison includes the picture-size mode, so it would fail without the line above that
    // sets it by hand.
    ExpectSamePublished(source, target);
    EXPECT_GE(changes.count, 1);
}

TEST_F(FillIniTest, WritesTheKeysInOrderWithPicturesAsUpperCaseHex)
{
    TGDIPFill f;
    // The length is given because the first byte is zero; without it QByteArray would stop there
    // and hold nothing.
    LoadBytes(f.Picture(), QByteArray("\x00\xAB\xFF", 3));
    f.SaveToFile(IniPath(), "Look");
    const QString text = ReadIniText();
    EXPECT_TRUE(text.contains("Picture=00ABFF")) << text.toStdString();
    // The size counts hex characters, not bytes: three bytes make six.
    EXPECT_TRUE(text.contains("PictureSize=6"));
    EXPECT_TRUE(text.contains("BackgroundPictureSize=0"));
    EXPECT_TRUE(text.contains("ColorMirror=536870911")); // clNone as a signed decimal
    EXPECT_TRUE(text.contains("ShadowColor=8421504"));

    const QStringList order { "Color=", "ColorTo=", "ColorMirror=", "GradientType=", "HatchStyleMirror=",
        "BackGroundPictureMode=", "PictureHeight=", "OpacityMirrorTo=", "BorderWidth=", "RoundingType=",
        "ShadowOffset=", "ShadowColor=", "Angle=", "Picture=", "PictureSize=", "BackgroundPicture=",
        "BackgroundPictureSize=" };
    qsizetype at = 0;
    for (const QString& key : order) {
        // The search includes the line break before the key, so "Picture=" cannot be found inside
        // "BackgroundPicture=". Starting behind the previous hit makes a key in the wrong place
        // fail as well.
        const qsizetype found = text.indexOf(QLatin1Char('\n') + key, at);
        ASSERT_GE(found, 0) << key.toStdString() << " missing or out of order";
        at = found + 1;
    }
}

TEST_F(FillIniTest, PictureTextIsReadInEitherCaseAndBoundedByItsLength)
{
    {
        // The block ends the INI object's life before the fill reads the same file.
        TIniFile ini(IniPath());
        ini.WriteString("S", "Picture", "00abff0102");
        ini.WriteInteger("S", "PictureSize", 6); // only the first six characters count
        ini.WriteString("S", "BackgroundPicture", "FF0");
        // 3 / 2 gives one whole pair, so "FF0" yields the single byte FF.
        ini.WriteInteger("S", "BackgroundPictureSize", 3); // an odd length drops the last digit
    }
    TGDIPFill f;
    f.LoadFromFile(IniPath(), "S");
    EXPECT_EQ(f.Picture()->Data(), QByteArray("\x00\xAB\xFF", 3));
    EXPECT_EQ(f.BackGroundPicture()->Data(), QByteArray("\xFF", 1));

    // One character short of an odd length: only the unpaired digit is missing.
    {
        TIniFile ini(IniPath());
        ini.WriteString("S", "BackgroundPicture", "00AB");
        // 5 / 2 gives two pairs, which need four digits, and four are present. So this loads,
        // while the same text with a size of 6 needs three pairs and raises.
        ini.WriteInteger("S", "BackgroundPictureSize", 5);
    }
    f.LoadFromFile(IniPath(), "S");
    EXPECT_EQ(f.BackGroundPicture()->Data(), QByteArray("\x00\xAB", 2));
}

TEST_F(FillIniTest, EmptyPicturesAreWrittenEmptyAndLeaveTheTargetUntouched)
{
    TGDIPFill empty;
    empty.SaveToFile(IniPath(), "S");
    EXPECT_TRUE(ReadIniText().contains("PictureSize=0"));

    TGDIPFill target;
    const QByteArray png = SolidPng(2, 2, Qt::red);
    LoadBytes(target.Picture(), png);
    target.LoadFromFile(IniPath(), "S");
    // An empty entry does not clear a picture when loading from INI. Pasting from the clipboard
    // differs: there a plain fill does empty the target's pictures.
    EXPECT_EQ(target.Picture()->Data(), png);
}

TEST_F(FillIniTest, ALengthWithoutADigitPairLeavesThePicturesUntouched)
{
    struct Case {
        const char* text;
        int size;
    };
    const QByteArray png = SolidPng(2, 2, Qt::red);
    // A size of 1 makes no whole pair, so there is nothing to decode whatever the text holds. Even
    // a text shorter than its size is no error here.
    for (const Case c : { Case { "0", 1 }, Case { "00AB", 1 }, Case { "", 1 } }) {
        {
            TIniFile ini(IniPath());
            for (const char* key : { "Picture", "BackgroundPicture" })
                ini.WriteString("S", key, c.text);
            ini.WriteInteger("S", "PictureSize", c.size);
            ini.WriteInteger("S", "BackgroundPictureSize", c.size);
        }
        TGDIPFill f;
        LoadBytes(f.Picture(), png);
        LoadBytes(f.BackGroundPicture(), png);
        f.LoadFromFile(IniPath(), "S");
        EXPECT_EQ(f.Picture()->Data(), png) << c.text;
        EXPECT_EQ(f.BackGroundPicture()->Data(), png) << c.text;
    }
}

TEST_F(FillIniTest, MissingUnreadableAndOutOfRangeValuesKeepTheField)
{
    {
        TIniFile ini(IniPath());
        ini.WriteString("S", "Color", "not a number");
        // 300 is 0x12C and its low byte 0x2C is 44, the value expected below.
        ini.WriteInteger("S", "Opacity", 300); // a byte field takes the low byte
        ini.WriteInteger("S", "RoundingType", 257); // low byte 1 = rtTop
        ini.WriteInteger("S", "GradientType", 99); // no such kind
        ini.WriteInteger("S", "HatchStyle", -1);
        ini.WriteInteger("S", "Angle", -45);
    }
    TGDIPFill f;
    f.SetColor(clRed);
    // Colour and gradient kind are moved off their defaults first, so the checks can tell a field
    // that was kept from one that was reset.
    f.SetGradientType(gtAngle);
    ChangeCounter changes(f);
    f.LoadFromFile(IniPath(), "S");
    EXPECT_EQ(f.Color(), clRed);
    EXPECT_EQ(f.Opacity(), 44);
    EXPECT_EQ(f.RoundingType(), rtTop);
    EXPECT_EQ(f.GradientType(), gtAngle);
    EXPECT_EQ(f.HatchStyle(), HatchStyleHorizontal);
    EXPECT_EQ(f.Angle(), -45);
    EXPECT_EQ(f.BorderWidth(), 1); // missing key
    // Loading reports once however many values it changed, unlike Assign, which reports each
    // differing property.
    EXPECT_EQ(changes.count, 1); // once, at the end
}

TEST_F(FillIniTest, DamagedPictureTextRaisesNoHexNumber)
{
    struct Case {
        const char* text;
        int size;
    };
    // The cases are a letter beyond F, a space between digits, a text shorter than its size, and a
    // size near the top of the int range with four digits behind it. The last must end in the same
    // exception and not in an attempt to read that much.
    for (const Case c : { Case { "00AG", 4 }, Case { "00 1", 4 },
             Case { "00AB", 6 } /* shorter than its length */, Case { "00AB", 2147483647 } }) {
        {
            TIniFile ini(IniPath());
            ini.WriteInteger("S", "Angle", 33);
            ini.WriteString("S", "Picture", c.text);
            ini.WriteInteger("S", "PictureSize", c.size);
        }
        TGDIPFill f;
        ChangeCounter changes(f);
        try {
            f.LoadFromFile(IniPath(), "S");
            ADD_FAILURE() << c.text << " loaded";
        } catch (const EConvertError& e) {
            // The message is part of what is checked, so the test catches the exception itself
            // instead of using EXPECT_THROW.
            EXPECT_EQ(e.Message(), "No Hex-Number");
        }
        // The angle is read before the pictures, so it has already changed when the exception
        // arrives. A failed load leaves the fill partly updated, and without a notification.
        EXPECT_EQ(f.Angle(), 33); // values read before stay
        EXPECT_TRUE(f.Picture()->Empty());
        EXPECT_EQ(changes.count, 0); // no final notification
    }
}

// ---------------------------------------------------------------- clipboard form

TEST(FillClipboard, CopyAndPasteBetweenTwoFillsGivesEqualFills)
{
    TGDIPFill source, target;
    MakeUnusual(source);
    source.SaveToClipBoard();
    ChangeCounter changes(target);
    target.LoadFromClipBoard();
    ExpectSamePublished(source, target);
    // Pasting reports property by property, whereas loading from INI reports once at the end.
    EXPECT_GT(changes.count, 10);

    // Pasting a plain fill over a changed one brings back every default.
    TGDIPFill plain;
    plain.SaveToClipBoard();
    // The stream leaves out properties at their default, so loading has to reset what the block
    // does not mention; otherwise the unusual values from the first paste would survive.
    target.LoadFromClipBoard();
    ExpectSamePublished(plain, target);
    EXPECT_TRUE(target.Picture()->Empty());
}

TEST(FillClipboard, TheBlockIsAComponentStreamOfOneSaverWithDefaultsLeftOut)
{
    TGDIPFill f;
    f.SetGradientType(gtHatch);
    f.SetColor(clRed);
    f.SetColorTo(TColor(0x123456));
    f.SetOpacity(128);
    f.SaveToClipBoard();
    const QByteArray block = Clipboard()->GetDataByName("GDI+ Fill");
    // TPF0 is the signature that opens a binary component stream. It is asserted because the
    // parsing below makes no sense without it.
    ASSERT_TRUE(block.startsWith("TPF0"));
    const TStreamComponent saver = ReadComponentStream(block);
    EXPECT_EQ(saver.ClassName, "TSaver");

    // Four names were set above: both colours, the gradient type and the opacity. ColorMirror,
    // ColorMirrorTo, Rounding and ShadowOffset appear although nothing changed them.
    QStringList names;
    for (const auto& p : saver.Properties)
        names << p.Name;
    // Changed values plus the four that have no default.
    EXPECT_EQ(names,
        QStringList({ "SaveObject.Color", "SaveObject.ColorTo", "SaveObject.ColorMirror",
            "SaveObject.ColorMirrorTo", "SaveObject.GradientType", "SaveObject.Opacity",
            "SaveObject.Rounding", "SaveObject.ShadowOffset" }));
    EXPECT_TRUE(saver.Find("SaveObject.GradientType")->Value == TStreamValue::Ident("gtHatch"));
    EXPECT_TRUE(saver.Find("SaveObject.Color")->Value == TStreamValue::Ident("clRed"));
    EXPECT_TRUE(saver.Find("SaveObject.ColorMirror")->Value == TStreamValue::Ident("clNone"));
    // 0x123456 has no colour name, so it is written as a number, while clRed and clNone are
    // written as identifiers.
    EXPECT_TRUE(saver.Find("SaveObject.ColorTo")->Value == TStreamValue::Integer(0x123456));
    EXPECT_TRUE(saver.Find("SaveObject.Opacity")->Value == TStreamValue::Integer(128));
}

TEST(FillClipboard, PastingNothingOrADamagedBlockLeavesTheFillAsItWas)
{
    TGDIPFill f;
    f.SetColor(clRed);
    ChangeCounter changes(f);

    // Putting text on the clipboard replaces its contents, so there is no fill block for the next
    // call to find.
    Clipboard()->SetAsText("no fill here");
    f.LoadFromClipBoard();
    EXPECT_EQ(changes.count, 0);

    TGDIPFill other;
    other.SetColor(clBlue);
    other.SaveToClipBoard();
    const QByteArray good = Clipboard()->GetDataByName("GDI+ Fill");
    TStreamComponent odd = ReadComponentStream(good);
    // The additions go behind the good properties, so a loader that applied values while reading
    // would have reached the blue colour before it met the bad entry.
    odd.Properties.append({ "SaveObject.NoSuchProperty", TStreamValue::Integer(1) });
    TStreamComponent wrongKind = ReadComponentStream(good);
    // The gradient type is expected as an identifier such as gtHatch; a number in its place must
    // be refused.
    wrongKind.Properties.append({ "SaveObject.GradientType", TStreamValue::Integer(2) });
    for (const QByteArray& block :
        { good.left(good.size() - 3), WriteComponentStream(odd), WriteComponentStream(wrongKind) }) {
        Clipboard()->SetDataByName("GDI+ Fill", block);
        EXPECT_THROW(f.LoadFromClipBoard(), EReadError);
        // The colour is still red and not the block's blue, so a bad block changes nothing. That
        // is stricter than the INI form, which keeps the values read before the error.
        EXPECT_EQ(f.Color(), clRed);
        EXPECT_EQ(changes.count, 0);
    }
}
