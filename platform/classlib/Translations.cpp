/*
 * Finds .qm catalogues and installs them as translators of the application object. The chosen
 * language sits in one process-wide string that is read at the moment a catalogue is installed, so
 * it has to be set before loading. Translators installed earlier are not reloaded when it changes.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kelvo {

namespace {

QString& LanguageName()
{
    static QString name;
    return name;
}

QTranslator* Install(const QString& Name, const QString& Folder)
{
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString lang = Language();
    // With no language set, the locale overload tries the user's preferred interface languages in
    // turn.
    const bool loaded = lang.isEmpty() ? t->load(QLocale(), Name, QStringLiteral("_"), Folder)
                                       // load() falls back from "de_DE" to "de" by itself.
                                       : t->load(Name + QLatin1Char('_') + lang, Folder);
    // The translator is already a child of the application, so a failed one is deleted here rather
    // than kept until exit.
    if (!loaded || !QCoreApplication::installTranslator(t)) {
        delete t;
        return nullptr;
    }
    return t;
}

} // namespace

void SetLanguage(const QString& Language)
{
    LanguageName() = Language;
    const QLocale locale(Language);
    // QLocale turns a name it doesn't know into the C locale, which must not replace the user's
    // default.
    if (!Language.isEmpty() && locale.language() != QLocale::C)
        QLocale::setDefault(locale);
}

QString Language()
{
    return LanguageName();
}

QString TranslationsFolder()
{
    const QString env = qEnvironmentVariable("KELVO_TRANSLATIONS_PATH");
    if (!env.isEmpty())
        return env;
    // For a program in /opt/k/bin this gives /opt/k/share/kelvo/translations.
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kelvo/translations"));
}

QTranslator* LoadCatalogue(const QString& Name)
{
    return Install(Name, TranslationsFolder());
}

void RemoveCatalogue(QTranslator* Translator)
{
    if (!Translator)
        return;
    QCoreApplication::removeTranslator(Translator);
    delete Translator;
}

QTranslator* LoadQtCatalogue()
{
    return Install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace kelvo
