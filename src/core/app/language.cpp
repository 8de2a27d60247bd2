/*
 * Decides which language the interface speaks and switches the running application to it. A choice
 * falls from the command-line option to the configured name and then to the system locale. All
 * switching goes through one static state that owns the installed translators and remembers the
 * default locale it replaced, so that each change first undoes the earlier one.
 */
#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <optional>

namespace {

struct TInstalled {
    TLanguage language = TLanguage::English;
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
    std::optional<QLocale> localeBefore; // the default locale before Spanish set its own
};

TInstalled& installed() {
    static TInstalled state;
    return state;
}

} // namespace

std::optional<TLanguage> languageNamed(const QString& name) {
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("es")) {
        return TLanguage::Spanish;
    }
    if (key == QLatin1String("en")) {
        return TLanguage::English;
    }
    return std::nullopt;
}

TLanguage chooseLanguage(const QString& option, const QString& configured) {
    // A name that is not known counts as none: option "fr" with "es" configured gives Spanish.
    if (const auto named = languageNamed(option)) {
        return *named;
    }
    if (const auto named = languageNamed(configured)) {
        return *named;
    }
    return QLocale::system().language() == QLocale::Spanish ? TLanguage::Spanish : TLanguage::English;
}

void installLanguage(TLanguage language) {
    TInstalled& state = installed();
    // Spanish is skipped only when its own texts are loaded, so a call after a failed load tries
    // again.
    if (language == state.language && (language == TLanguage::English || state.own)) {
        return; // the start asks again once the configuration is read
    }
    for (auto* translator : {&state.own, &state.qt}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
    // Put back before the check further down, which must see the locale from before Spanish, not
    // the one an earlier call set.
    if (state.localeBefore) {
        QLocale::setDefault(*state.localeBefore);
        state.localeBefore.reset();
    }
    state.language = language;
    if (language == TLanguage::English) {
        return;
    }
    // A default that is Spanish already, such as Mexico's, keeps its own number and date forms.
    if (QLocale().language() != QLocale::Spanish) {
        state.localeBefore = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }
    auto own = std::make_unique<QTranslator>();
    if (own->load(QStringLiteral(":/i18n/tallvex_es.qm"))) {
        // Qt does not take ownership of an installed translator, so the state must keep it alive.
        QCoreApplication::installTranslator(own.get());
        state.own = std::move(own);
    }
    // the standard buttons and dialogs, from the system's Qt translations when installed
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        state.qt = std::move(qt);
    }
}

TLanguage interfaceLanguage() {
    return installed().language;
}
