#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// The loaded translators; they are also installed into the application object where one exists,
// whose translate() then answers (the .ui forms ask it directly). Before it exists, Tr() asks
// them itself.
struct TTranslators {
    std::mutex Lock;
    std::vector<std::unique_ptr<QTranslator>> Loaded;
};

TTranslators& Translators() {
    static TTranslators translators;
    return translators;
}

bool IsEnglish(const QString& language) {
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en-")) ||
           language.startsWith(QLatin1String("en_")) || language == QLatin1String("C");
}

} // namespace

std::string Tr(const char* context, const char* text, const char* comment, int n) {
    return TrQ(context, text, comment, n).toStdString();
}

QString TrQ(const char* context, const char* text, const char* comment, int n) {
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::translate(context, text, comment, n);
    TTranslators& translators = Translators();
    const std::lock_guard lock(translators.Lock);
    for (auto it = translators.Loaded.rbegin(); it != translators.Loaded.rend(); ++it) {
        QString translated = (*it)->translate(context, text, comment, n);
        if (!translated.isNull())
            return translated;
    }
    QString source = QString::fromUtf8(text);
    if (n >= 0)
        source.replace(QLatin1String("%n"), QString::number(n));
    return source;
}

namespace {

// The arguments are bytes (a path need not be UTF-8) and go in unchanged, which a detour through
// QString::arg would not guarantee.
std::string Substitute(const std::string& text, const std::string* const arguments[], int count) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int number = i + 1 < text.size() ? text[i + 1] - '0' : 0;
        if (text[i] == '%' && number >= 1 && number <= count) {
            result += *arguments[number - 1];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

std::string Arg(const std::string& text, const std::string& first) {
    const std::string* const arguments[] = {&first};
    return Substitute(text, arguments, 1);
}

std::string Arg(const std::string& text, const std::string& first, const std::string& second) {
    const std::string* const arguments[] = {&first, &second};
    return Substitute(text, arguments, 2);
}

QString InstallTranslations(const QStringList& uiLanguages, const QString& folder) {
    TTranslators& translators = Translators();
    const std::lock_guard lock(translators.Lock);
    if (QCoreApplication::instance() != nullptr) {
        for (const auto& translator : translators.Loaded)
            QCoreApplication::removeTranslator(translator.get());
    }
    translators.Loaded.clear();

    QString chosen = QStringLiteral("en");
    for (const QString& entry : uiLanguages) {
        if (IsEnglish(entry))
            break;
        // "de-DE" and "de_DE" name the same language; the program's translation may be for
        // the language alone ("de").
        // "de-DE" names the language as "de_DE" does; load() falls back from "digestor_de_DE" to
        // "digestor_de", the translation of the language alone.
        QString language = entry;
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        auto program = std::make_unique<QTranslator>();
        if (!program->load(QStringLiteral("digestor_") + language, folder))
            continue;
        // Qt's own texts (the standard buttons, the file dialogs), where Qt's translations are
        // installed; the program's texts come first.
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QStringLiteral("qtbase_") + language,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            translators.Loaded.push_back(std::move(qt));
        }
        chosen = program->language();
        translators.Loaded.push_back(std::move(program));
        break;
    }
    if (QCoreApplication::instance() != nullptr) {
        for (const auto& translator : translators.Loaded)
            QCoreApplication::installTranslator(translator.get());
    }
    return chosen;
}

void ApplyTranslations() {
    TTranslators& translators = Translators();
    const std::lock_guard lock(translators.Lock);
    for (const auto& translator : translators.Loaded) {
        QCoreApplication::removeTranslator(translator.get());
        QCoreApplication::installTranslator(translator.get());
    }
}

QString SetLanguage(const QLocale& locale) {
    QLocale::setDefault(locale);
    return InstallTranslations(locale.uiLanguages());
}
