#pragma once
// The catalogues of translated texts: the host's, each add-in's and Qt's
// own, for the user's language.

#include <QString>

class QTranslator;

namespace kelvo {

// The language asked for on the command line (the host's --lang), used in
// place of the locale's. A name that is a locale ("de", "de_DE") also
// becomes the default QLocale, so dates and numbers follow it; any other
// name ("pseudo") only picks the catalogue files NAME_<that>.qm. Empty:
// the user's locale (LANG, LC_MESSAGES, LANGUAGE).
void SetLanguage(const QString& Language);
QString Language();

// Where the .qm files are: share/kelvo/translations beside the program's
// bin/ folder, in the build tree as when installed; $KELVO_TRANSLATIONS_PATH
// first when set.
QString TranslationsFolder();

// Installs the catalogue NAME_<language>.qm into the application; returns
// the installed translator (owned by the application object, removed and
// freed by RemoveCatalogue) or nullptr when there is none for the language.
QTranslator* LoadCatalogue(const QString& Name);
void RemoveCatalogue(QTranslator* Translator);

// Qt's own texts (standard buttons, file dialogs) from Qt's catalogues.
QTranslator* LoadQtCatalogue();

} // namespace kelvo
