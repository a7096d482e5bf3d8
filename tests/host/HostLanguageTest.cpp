// The host and the real add-ins in the user's language: the catalogues
// built into the tree are found and loaded (the host's, Qt's, and each
// add-in's by its own entry point), chosen by the locale or by --lang, and
// the real widgets and messages show them.

#include "HostTestFixture.h"

#include "TestSupport.h"
#include "classlib/Translations.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTranslator>

namespace {

using namespace hosttest;

struct LanguageCase {
    const char* name;
    const char* lang; // what --lang gives; empty: the locale decides
    const char* locale; // the user's locale in this process
};

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostLanguageTest : public HostFixture, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The test program is not beside the tree's share/ folder.
        qputenv("KELVO_TRANSLATIONS_PATH", kelvotest::binaryPath("share/kelvo/translations").toLocal8Bit());
        if (*GetParam().locale)
            QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
        kelvo::SetLanguage(QString::fromLatin1(GetParam().lang));
        own = kelvo::LoadCatalogue(QStringLiteral("kelvo"));
        qt = kelvo::LoadQtCatalogue();
    }
    void TearDown() override
    {
        HostFixture::TearDown(); // the add-ins take their catalogues with them
        kelvo::RemoveCatalogue(own);
        kelvo::RemoveCatalogue(qt);
        kelvo::SetLanguage(QString());
        QLocale::setDefault(QLocale::system());
        qunsetenv("KELVO_TRANSLATIONS_PATH");
    }
    QTranslator* own = nullptr;
    QTranslator* qt = nullptr;
};

TEST_P(HostLanguageTest, MenusStatusAddInEntriesAndQtButtonsAreGerman)
{
    ASSERT_TRUE(own) << "no host catalogue in " << kelvo::TranslationsFolder().toStdString();
    auto& h = makeHost();
    for (const char* package : { KELVO_NEWS_PLUGIN, KELVO_UPLOAD_PLUGIN })
        ASSERT_TRUE(h.LoadPackage(QString::fromUtf8(package))) << errors.join('\n').toStdString();
    ASSERT_TRUE(h.OpenProject(projectFile));

    QStringList titles;
    for (QAction* a : h.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList { "&Datei", "&Ansicht", "&Tools", "&Pakete", "&Hilfe" }));
    EXPECT_EQ(h.statusBar()->currentMessage(), "Bereit");
    EXPECT_EQ(h.ProjectManagerDock()->windowTitle(), "Projektverwaltung");

    // Each add-in's own catalogue, loaded by its entry point.
    emit h.ToolsMenu()->aboutToShow();
    const QStringList tools = actionTexts(h.ToolsMenu());
    EXPECT_TRUE(tools.contains("Optionen der Kelvo-Projektverwaltung")) << tools.join('|').toStdString();
    EXPECT_TRUE(tools.contains(QString::fromUtf8("Kelvo – Neuigkeiten"))) << tools.join('|').toStdString();
    QMenu* menu = rightClick(projectNode());
    ASSERT_TRUE(menu);
    const QStringList commands = actionTexts(menu);
    for (const char* caption :
        { "Projekt &zippen", "Projekt zippen && &hochladen", "Projekt zippen && per &E-Mail senden" })
        EXPECT_TRUE(commands.contains(QString::fromUtf8(caption)))
            << caption << " in " << commands.join('|').toStdString();
    menu->close();

    // Qt's own texts, from Qt's catalogue.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
}

INSTANTIATE_TEST_SUITE_P(Host, HostLanguageTest,
    ::testing::Values(LanguageCase { "ByTheLocale", "", "de_DE" },
        LanguageCase { "ByLangOption", "de", "en_US" },
        LanguageCase { "ByLangOptionWithARegion", "de_AT", "C" }),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The real idehost as a user starts it: the language from the environment
// (or --lang), the catalogues found beside the program. The command look-up
// names the add-in's commands, so its message carries both the host's and
// the add-in's texts.
struct ProcessCase {
    const char* name;
    QList<QPair<QString, QString>> env;
    QStringList args;
    const char* expected;
};

void PrintTo(const ProcessCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostLanguageProcessTest : public HostFixture, public ::testing::WithParamInterface<ProcessCase> { };

TEST_P(HostLanguageProcessTest, SpeaksTheUsersLanguage)
{
    const ProcessCase& c = GetParam();
    QString err;
    const QStringList args = c.args + QStringList { "--project", projectFile, "--exec", "No Such Command" };
    EXPECT_EQ(runHost(args, &err, { QStringLiteral(KELVO_UPLOAD_PLUGIN) }, c.env), 2);
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.expected))) << err.toStdString();
}

const QList<QPair<QString, QString>> kNoLocale { { "LC_ALL", "" }, { "LANGUAGE", "" },
    { "LC_MESSAGES", "" } };

INSTANTIATE_TEST_SUITE_P(Host, HostLanguageProcessTest,
    ::testing::Values(
        ProcessCase { "GermanLang", kNoLocale + QList<QPair<QString, QString>> { { "LANG", "de_DE.UTF-8" } },
            {},
            "Das Projekt App.dproj hat keinen Befehl „No Such Command“. Seine Befehle: \"Projekt zippen\", "
            "\"Projekt zippen & hochladen\", \"Projekt zippen & per E-Mail senden\"" },
        ProcessCase { "GermanMessagesOnly",
            QList<QPair<QString, QString>> { { "LC_ALL", "" }, { "LANGUAGE", "" }, { "LANG", "C.UTF-8" },
                { "LC_MESSAGES", "de_DE.UTF-8" } },
            {}, "Das Projekt App.dproj hat keinen Befehl" },
        ProcessCase { "LangOptionOverTheLocale",
            kNoLocale + QList<QPair<QString, QString>> { { "LANG", "C.UTF-8" } }, { "--lang", "de" },
            "Seine Befehle: \"Projekt zippen\"" },
        // A language that is no locale picks its catalogue by name; the
        // placeholders stay as they are.
        ProcessCase { "PseudoLanguageByName",
            kNoLocale + QList<QPair<QString, QString>> { { "LANG", "de_DE.UTF-8" } }, { "--lang", "pseudo" },
            "⟦Thé prö" },
        ProcessCase { "EnglishStaysEnglish",
            kNoLocale + QList<QPair<QString, QString>> { { "LANG", "C.UTF-8" } }, {},
            "The project App.dproj has no command \"No Such Command\". Its commands: \"Zip Project\"" }),
    [](const ::testing::TestParamInfo<ProcessCase>& info) { return std::string(info.param.name); });

// A script names a command the same way in every language: in English, or
// as the user's menu shows it.
TEST_F(HostFixture, ScriptsNameCommandsInEnglishOrInTheUsersLanguage)
{
    const QList<QPair<QString, QString>> german
        = kNoLocale + QList<QPair<QString, QString>> { { "LANG", "de_DE.UTF-8" } };
    for (const char* command : { "Zip Project", "Zip &Project", "Projekt zippen" }) {
        SCOPED_TRACE(command);
        QString err;
        EXPECT_EQ(runHost({ "--project", projectFile, "--exec", QString::fromUtf8(command) }, &err,
                      { QStringLiteral(KELVO_UPLOAD_PLUGIN) }, german),
            0)
            << err.toStdString();
    }
}

} // namespace
