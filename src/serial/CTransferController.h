#pragma once

#include "serial/TransferPrograms.h"

#include <QByteArray>
#include <QObject>

class CSerialController;
class CSerialPort;
class IDialogHost;
class IPrompts;
struct AppState;

// The file transfers of the extended menu: asks for the file (a send, an XMODEM receive) or
// the folder (YMODEM and ZMODEM receives, chosen once and kept), pauses the receive thread,
// runs the transfer on a worker (TransferJob) and resumes the receive thread when it ends,
// handing it what the program left unread. UI thread.
class CTransferController : public QObject {
public:
    CTransferController(IDialogHost& host, IPrompts& prompts, AppState& state, CSerialPort& port,
                        CSerialController& serial);

    // One of the transfer commands (kTransferSendX .. kTransferFolder).
    void OnCommand(int id);
    // How long a silent far side is waited for (tests shorten it).
    void SetIdleDeadline(int milliseconds) { m_idleDeadlineMs = milliseconds; }

private:
    void Start(TransferProtocol protocol, TransferDirection direction);
    bool ChooseFolder();

    IDialogHost& m_host;
    IPrompts& m_prompts;
    AppState& m_state;
    CSerialPort& m_port;
    CSerialController& m_serial;
    int m_idleDeadlineMs = 60000;
};
