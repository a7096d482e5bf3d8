// The windows in a language other than English: the news window, the
// options dialog, the login dialog, the transfer dialog and the question
// whether to trust a server's certificate or host key are pictured at
// their default and minimum sizes (screenshots/layout-LANG/), and every
// plain label, button, check box and group box whose text is wider than its
// room, and every hand-placed widget that covers a sibling, is listed
// (cut.txt beside the pictures). The language is
// $KELVO_PICTURE_LANG, the pseudo language when unset. scripts/layout-pictures
// makes them.

#include "FeedsTestSupport.h"
#include "HostErrors.h"
#include "HostMainWindow.h"
#include "RezovodIzizuduTrust.h"
#include "RezovodIzizuduWcLogin.h"
#include "RezovodIzizuduWebCopy.h"
#include "TestSupport.h"
#include "UFTPUploaderConfiguration.h"

#include "VorevAvuFeedCache.h"
#include "VorevAvuSettings.h"
#include "classlib/Dialogs.h"
#include "classlib/Translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextStream>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace kelvo::host;

// Shows each window in the chosen language, saves pictures of it and fails when a text is cut or
// widgets overlap. The suite's set-up comes first: it chooses language and direction, loads the
// catalogues and clears the old report, all before a window exists. Each test then builds its
// window, waits until it is exposed and passes it to Picture, which draws it at two sizes and
// collects what CutTexts and Overlaps find. The picture folder and its report are shared, so each
// call of Picture appends to the same cut.txt.
QString PictureLanguage()
{
    const QString lang = qEnvironmentVariable("KELVO_PICTURE_LANG");
    return lang.isEmpty() ? QStringLiteral("pseudo") : lang;
}

// $KELVO_PICTURE_REVERSE set: laid out right to left (as with -reverse).
bool Reversed()
{
    return !qEnvironmentVariableIsEmpty("KELVO_PICTURE_REVERSE");
}

// Each language and direction has its own folder, so runs do not overwrite each other: de laid out
// right to left gives screenshots/layout-de-rtl.
QString PictureFolder()
{
    return kelvotest::binaryPath(
        QStringLiteral("screenshots/layout-%1%2").arg(PictureLanguage(), Reversed() ? "-rtl" : ""));
}

// The caption as drawn, without access key marks. The doubled ampersand is parked as \x01 first,
// since removing single ones would take it too: "Zip && &Upload" becomes "Zip & Upload".
QString Shown(QString Text)
{
    return Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Texts wider than the room their widget gives them, as "Form/Widget: text".
QStringList CutTexts(QWidget* Form)
{
    QStringList cut;
    // A widget without an object name is listed by its class. The width given is the room it has,
    // not what the text needs.
    auto report = [&](QWidget* w, const QString& text) {
        cut << QStringLiteral("%1/%2 (%3 px wide): %4")
                   .arg(Form->objectName(),
                       w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName())
                   .arg(w->width())
                   .arg(text);
    };
    for (QWidget* w : Form->findChildren<QWidget*>()) {
        // Visibility is asked relative to the form, so parts hidden on purpose are not reported.
        if (!w->isVisibleTo(Form) || w->width() <= 0)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Rich text is left out because the font metrics would measure its tags as if they
            // were drawn.
            if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
                continue;
            // A wrapped text is cut when its lines need more height than it has.
            if (l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height())
                    report(l, l->text());
                continue;
            }
            // QLabel treats an ampersand as an access key only when it has a buddy; otherwise it
            // is drawn and needs its room.
            const QString text = l->buddy() ? Shown(l->text()) : l->text();
            // A text of several lines (a fingerprint) needs its widest line.
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, l->fontMetrics().horizontalAdvance(line));
            // The contents rectangle leaves out frame and margins, where no text can go.
            if (widest > l->contentsRect().width())
                report(l, text);
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            // The style's smallest button is wider than a short caption
            // needs: the caption itself and a bevel of 4 px each side.
            if (!p->text().isEmpty() && p->fontMetrics().horizontalAdvance(Shown(p->text())) + 8 > p->width())
                report(p, Shown(p->text()));
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            // Box, gap and caption share the width. With an indicator of 16, a gap of 6 and a text
            // of 100 pixels, 122 are needed, and a check box of 120 is reported.
            const QStyle* st = b->style();
            if (!b->text().isEmpty()
                && b->fontMetrics().horizontalAdvance(Shown(b->text()))
                        + st->pixelMetric(QStyle::PM_IndicatorWidth)
                        + st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing)
                    > b->width())
                report(b, Shown(b->text()));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            // The title gets 8 pixels to spare: in a box 100 wide a title of 92 still passes, one
            // of 93 is reported.
            if (g->fontMetrics().horizontalAdvance(Shown(g->title())) + 8 > g->width())
                report(g, Shown(g->title()));
        }
    }
    return cut;
}

// Widgets placed by hand that cover a sibling, as "Form/Widget over
// Sibling": a caption grown past its room hides the field beside it.
QStringList Overlaps(QWidget* Form)
{
    QStringList over;
    auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    QList<QWidget*> parents = Form->findChildren<QWidget*>();
    // findChildren does not return the form itself, whose own children have to be compared too.
    parents.prepend(Form);
    for (QWidget* parent : parents) {
        // Laid-out children are the layout's to keep apart; a control's own
        // parts are the style's.
        if (parent->layout() || (parent != Form && !qobject_cast<QGroupBox*>(parent)))
            continue;
        QList<QWidget*> kids;
        // Only direct children are compared, because their geometries share the parent's
        // coordinates. Windows are left out, as theirs are relative to the screen.
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && w->isVisibleTo(Form))
                kids << w;
        // Each pair is looked at once. Widgets that merely touch do not intersect: one covering x
        // 0 to 99 and another starting at 100 are apart.
        for (qsizetype i = 0; i < kids.size(); ++i)
            for (qsizetype j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    over << QStringLiteral("%1/%2 over %3")
                                .arg(Form->objectName(), name(kids[i]), name(kids[j]));
    }
    return over;
}

class LayoutPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Path and language are set before the catalogues are loaded, because LoadCatalogue is
        // given nothing but a name.
        qputenv("KELVO_TRANSLATIONS_PATH", kelvotest::binaryPath("share/kelvo/translations").toLocal8Bit());
        kelvo::SetLanguage(PictureLanguage());
        if (Reversed())
            QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        for (const char* name : { "kelvo", "cargobay" })
            Catalogues.push_back(kelvo::LoadCatalogue(QString::fromLatin1(name)));
        // Texts that come from Qt itself are in a catalogue of their own.
        Catalogues.push_back(kelvo::LoadQtCatalogue());
        QDir().mkpath(PictureFolder());
        // Picture only appends, so findings of an earlier run would stay in the report.
        QFile::remove(PictureFolder() + QStringLiteral("/cut.txt"));
    }
    static void TearDownTestSuite()
    {
        for (QTranslator* t : Catalogues)
            kelvo::RemoveCatalogue(t);
        Catalogues.clear();
        kelvo::SetLanguage(QString());
    }

    // Pictures Form as it is and at its smallest; returns the texts cut at
    // either size.
    static QStringList Picture(QWidget* Form, const QString& Name)
    {
        QStringList cut;
        // The larger value in each direction: a minimum of 300 x 0 and a hint of 200 x 150 give
        // 300 x 150. Both sizes are read before the first resize, so the default is the size the
        // form came with.
        const QSize smallest = Form->minimumSize().expandedTo(Form->minimumSizeHint());
        for (const auto& [size, suffix] :
            { std::pair { Form->size(), "default" }, std::pair { smallest, "min" } }) {
            Form->resize(size);
            // Lets the layouts react to the new size before the form is drawn and measured.
            QCoreApplication::processEvents();
            kelvotest::renderWidget(Form).save(
                QStringLiteral("%1/%2-%3.png").arg(PictureFolder(), Name, suffix));
            for (const QString& c : CutTexts(Form) + Overlaps(Form))
                cut << QStringLiteral("%1 %2: %3").arg(Name, suffix, c);
        }
        QFile out(PictureFolder() + QStringLiteral("/cut.txt"));
        // Nothing is written for a form without findings, so no blank lines build up.
        if (out.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&out) << cut.join(QLatin1Char('\n')) << (cut.isEmpty() ? "" : "\n");
        return cut;
    }

    static inline std::vector<QTranslator*> Catalogues;
};

TEST_F(LayoutPictures, OptionsDialog)
{
    TFTPUploaderConfigurationFrm dlg;
    // The report names the form by this.
    dlg.setObjectName(QStringLiteral("Options"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QStringList cut = Picture(&dlg, QStringLiteral("options"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

TEST_F(LayoutPictures, LoginDialog)
{
    TWcLoginForm form;
    form.setObjectName(QStringLiteral("Login"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QStringList cut = Picture(&form, QStringLiteral("login"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

TEST_F(LayoutPictures, TransferDialog)
{
    TRezovodIzizuduWebCopy c;
    // The optional parts are switched on before the form is created, so that the fullest version
    // of the dialog is measured.
    c.SetShowTime(true);
    c.SetShowElapsedTime(true);
    c.SetShowOpenFile(true);
    c.SetShowOpenFolder(true);
    c.SetDlgCaption(c.DlgUpload());
    c.CreateForm();
    QWidget* form = c.ProgressForm();
    ASSERT_TRUE(form);
    form->setObjectName(QStringLiteral("Transfer"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QStringList cut = Picture(form, QStringLiteral("transfer"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    // The form came from c and is taken down through it, not deleted here.
    c.DestroyForm();
}

TEST_F(LayoutPictures, TrustQuestion)
{
    TWcPeerIdentity certificate;
    certificate.Host = QStringLiteral("ftp.example.test");
    certificate.Port = 21;
    certificate.Kind = QStringLiteral("certificate");
    certificate.Subject = QStringLiteral("CN=ftp.example.test, O=Example");
    certificate.Issuer = QStringLiteral("CN=ftp.example.test, O=Example");
    certificate.ValidFrom = QStringLiteral("2026-01-01 00:00 UTC");
    certificate.ValidUntil = QStringLiteral("2036-01-01 00:00 UTC");
    certificate.Fingerprint = QStringLiteral("3F:A2:91:0C:7D:E4:5B:18:C6:29:AF:03:8E:D1:74:6B:"
                                             "90:5E:C3:2A:F7:14:8B:D6:0E:A9:52:C7:3D:E8:61:B4");
    certificate.Problem = QStringLiteral("self-signed certificate");
    // Differs from the first question only in this flag, so differences between the two pictures
    // come from it.
    TWcPeerIdentity changed = certificate;
    changed.Changed = true;
    // A host key has no issuer, validity or problem filled in, which gives the question in its
    // shorter form.
    TWcPeerIdentity hostKey;
    hostKey.Host = QStringLiteral("sftp.example.test");
    hostKey.Port = 22;
    hostKey.Kind = QStringLiteral("host key");
    hostKey.Subject = QStringLiteral("ssh-ed25519");
    hostKey.Fingerprint = QStringLiteral("SHA256:n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg");
    for (const auto& [peer, name] : { std::pair { certificate, "trust-certificate" },
             std::pair { changed, "trust-changed" }, std::pair { hostKey, "trust-host-key" } }) {
        TTrustQuestion question(peer);
        question.setObjectName(QString::fromLatin1(name));
        question.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
        const QStringList cut = Picture(&question, QString::fromLatin1(name));
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    }
}

TEST_F(LayoutPictures, NewsWindow)
{
    feedstest::NewsSite site;
    ASSERT_TRUE(site.ok()) << site.error().toStdString();
    // Cache and settings of an earlier run would decide what the window shows. They are removed
    // before WriteSettings, which would otherwise lose what it wrote.
    QFile::remove(TVorevAvuFeedCache::FileName());
    QFile::remove(TVorevAvuSettings::FileName());
    feedstest::WriteSettings(site.base("/window"), site.base("/window"));
    QStringList errors;
    // The recorder refers to errors, so the inner block ends the host before the earlier recorder
    // is put back.
    const auto previous = HostErrors::SetRecorder([&](const QString& m) { errors << m; });
    // Answers every message box with OK, as a modal one would hold up the run.
    const auto previousMessages
        = SetMessageDlgHandler([](const QString&, TMsgDlgType, TMsgDlgButtons) { return mrOk; });
    {
        HostOptions o;
        o.NoPlugins = true;
        o.UseDesktop = false;
        THostMainWindow host(o);
        host.resize(1100, 780);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The add-in loads its own catalogue for the language set above.
        ASSERT_TRUE(host.LoadPackage(QStringLiteral(KELVO_HERALDPANE_PLUGIN)))
            << errors.join('\n').toStdString();
        QAction* entry = nullptr;
        // The entry is found by its data, because its caption is translated.
        for (QAction* a : host.ToolsMenu()->actions())
            if (a->data().toString() == QLatin1String("Kelvo.VorevAvuIDE"))
                entry = a;
        ASSERT_TRUE(entry);
        entry->trigger();
        // The wait cursor goes off when the refresh is over; half a minute is the limit.
        ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }, 30000));
        QWidget* window = host.findChild<QWidget*>(QStringLiteral("FrmVorevAvuMain"));
        ASSERT_TRUE(window);
        kelvotest::renderWidget(&host).save(PictureFolder() + QStringLiteral("/host-with-news.png"));
        const QStringList cut = Picture(window, QStringLiteral("news"));
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        host.Shutdown();
    }
    // No event loop runs between tests, so objects waiting for deleteLater are deleted here, while
    // the recorder and the message handler are still in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HostErrors::SetRecorder(previous);
    SetMessageDlgHandler(previousMessages);
}

} // namespace
