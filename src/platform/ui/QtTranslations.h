#pragma once

class QCoreApplication;

// Installs Qt's own translations into Simplified Chinese (qtbase_zh_CN from Qt's translations
// directory), so the standard dialogs speak the program's language whatever the locale.
// False when the catalogue is not installed (the dialogs then stay in English). UI thread,
// after the application object exists; the translator lives as long as the application.
bool InstallQtTranslations(QCoreApplication& app);
// Takes the Chinese catalogue out again: the standard dialogs speak Qt's own English. UI thread.
void RemoveQtTranslations();
