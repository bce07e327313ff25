#pragma once

// The program's texts in the user's language. The English texts in the code are the source
// texts; a translation of the program (digestor_LANG.qm) and Qt's own (qtbase_LANG.qm) replace
// them where the chosen language has one.

#include <QLocale>
#include <QStringList>

#include <string>

/// `text` in the chosen language, as UTF-8; `context` groups a unit's texts for the translators,
/// `comment` tells them what the text is about, `n` picks a plural form where the text has "%n".
/// Also answers before the application object exists (the command line's help).
std::string Tr(const char* context, const char* text, const char* comment = nullptr, int n = -1);

/// The same as a QString, for texts that are shown as such.
QString TrQ(const char* context, const char* text, const char* comment = nullptr, int n = -1);

/// `text` with "%1" (and "%2") replaced by the arguments, byte for byte (a path need not
/// be UTF-8): a translated text keeps its arguments where its language puts them.
std::string Arg(const std::string& text, const std::string& first);
std::string Arg(const std::string& text, const std::string& first, const std::string& second);

/// Chooses the language from `uiLanguages`, the user's languages in the order of preference
/// (QLocale::system().uiLanguages(): LANGUAGE, then LC_ALL, LC_MESSAGES and LANG): the first that
/// is English or has a translation of the program wins. Loads the translations from `folder`
/// (":/translations" in the program) and Qt's own from Qt's folder, and installs them into the
/// application object where one exists. Returns the language of the translation chosen ("de_DE";
/// "en" for the source texts).
QString InstallTranslations(const QStringList& uiLanguages,
                            const QString& folder = QStringLiteral(":/translations"));

/// Installs the translations loaded before into the application object made since.
void ApplyTranslations();

/// Shows the program in `locale`'s language and its numbers in `locale`'s form from now on, as
/// if the user's settings named it; for tests that must not depend on the machine's locale.
QString SetLanguage(const QLocale& locale);
