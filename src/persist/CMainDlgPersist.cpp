// The dialog's side of the settings store: the start-up load and SaveSetting.
#include "app/AppState.h"
#include "app/CMainDlg.h"
#include "persist/SettingsTable.h"

void CMainDlg::LoadStoredSettings() {
    LoadSettings(g_state, m_loadedFilePath, m_loadedFileTitle, [this] { UpdateTitle(); });
}

void CMainDlg::SaveSetting() {
    ::SaveSetting(static_cast<SaveItem>(m_saveItem), g_state, m_loadedFilePath,
                  m_loadedFileTitle);
}
