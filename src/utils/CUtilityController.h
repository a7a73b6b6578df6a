#pragma once

#include "core/CommandMap.h"
#include "platform/model/ITextBox.h"
#include "utils/TestTexts.h"

#include <QObject>
#include <QString>
#include <memory>

class CDriveWatch;
class CToolLauncher;
class DriveList;
class IDialogHost;
struct AppState;

// The utilities: code tables, the clipboard clean-up, help and test texts, the drives with
// their watch and report, and the tools launcher with the system-menu commands. UI thread.
class CUtilityController : public QObject, public ICommandTarget {
public:
    CUtilityController(IDialogHost& host, AppState& state);
    ~CUtilityController() override;

    void RunCommand(CommandHandler handler, int notifyCode, int id) override;

    // Lists the drives and starts watching for volume arrivals and removals.
    void InitUtilities();
    void ShowAsciiTable();
    void ShowGbkTable();
    void FormatClipboardCommand();
    // F1: the help replaces the receive box's text, which is kept; F1 again (or
    // RestoreReceivedText) brings it back.
    void ShowHelp();
    // Brings back what the help replaced, with what arrived below the help meanwhile; false
    // when the help is not shown (or was cleared away meanwhile, taking the kept text along).
    bool RestoreReceivedText();
    void ShowRandomTestText();
    void ToggleTestTexts();
    void ShowDriveReport();
    // A system-menu command; true only when it must not go on to the default handling.
    bool OnSystemCommand(unsigned code, bool alternate, bool middleButton);

    int DriveCount() const;
    const DriveList* Drives() const { return m_drives.get(); }
    // Lists the drives again and returns the list.
    const DriveList& EnumerateDrives();

private:
    // The box the context menu was opened on, when it is one of the three edit boxes.
    ITextBox* ContextBox();
    void PrintToRecv(const QString& text);

    IDialogHost& m_host;
    AppState& m_state;
    std::unique_ptr<DriveList> m_drives;
    std::unique_ptr<CToolLauncher> m_tools;
    CDriveWatch* m_driveWatch = nullptr;
    CTestTextToggle m_testTexts;
    // The help is shown, the receive box's text set aside (arrivals go on below the help).
    bool m_helpShown = false;
};
