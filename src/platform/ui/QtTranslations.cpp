/*
 * Keeps one translator at most, remembered in a pointer that install and remove share, so repeated
 * calls to either do no harm.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// Turns null by itself when the translator is deleted, here or by its parent, the application.
QPointer<QTranslator> g_installed;

} // namespace

bool InstallQtTranslations(QCoreApplication& app) {
    if (g_installed) {
        return true;
    }
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    g_installed = translator;
    return QCoreApplication::installTranslator(translator);
}

void RemoveQtTranslations() {
    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
    }
}
