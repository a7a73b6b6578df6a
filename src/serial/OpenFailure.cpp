/*
 * Turns a failed open into the line shown to the user. OpenFailureLineFor gathers the port's last
 * error and the requested settings into an OpenAttempt and looks up a holder when the device is
 * busy. OpenFailureLine picks the text by error and hands an unsupported setting to
 * UnsupportedLine, which names the first one that fails its check. A selected port that is not
 * listed goes through PortNotPresentLine instead.
 */
#include "serial/OpenFailure.h"

#include "res/Texts.h"
#include "serial/CSerialPort.h"
#include "serial/StatusLine.h"
#include "utils/VisibleControls.h"

namespace {

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The settings that have no form on this system, checked in the order the port checks them.
QString UnsupportedLine(const OpenAttempt& attempt) {
    if (attempt.BaudRate == 0) {
        return Text(texts::kUnsupportedRateZero);
    }
    if (attempt.DataBits < 5 || attempt.DataBits > 8) {
        return Text(texts::kUnsupportedDataBits).arg(attempt.DataBits);
    }
    // StopBits is a code, not a count: 1 means 1.5 stop bits, accepted here just with 5 data bits.
    // Code 1 with 8 data bits returns the text with 8 filled in, while code 2 passes on to the
    // flow check.
    if (attempt.StopBits == 1 && attempt.DataBits != 5) {
        return Text(texts::kUnsupportedStopBits).arg(attempt.DataBits);
    }
    if (attempt.FlowMode == 2) {
        return Text(texts::kUnsupportedDsrFlow);
    }
    // The device itself refused them (a rate its driver cannot make, not a tty at all).
    return Text(texts::kOpenFailedRefused);
}

} // namespace

QString OpenFailureLine(const OpenAttempt& attempt, const std::optional<DeviceHolder>& holder) {
    using Error = CTermiosPort::OpenError;
    switch (attempt.Error) {
    case Error::Denied:
        return Text(texts::kOpenFailedDenied);
    case Error::Busy:
        // A holder found without a name gets the plain busy text, so the line never shows an empty
        // name.
        if (holder && !holder->Name.isEmpty()) {
            return Text(texts::kOpenFailedBusyBy).arg(ShowControls(holder->Name)).arg(holder->Pid);
        }
        return Text(texts::kOpenFailedBusy);
    case Error::NotFound:
        return Text(texts::kOpenFailedMissing);
    case Error::Unsupported:
        return UnsupportedLine(attempt);
    case Error::Refused:
        return Text(texts::kConnectRefused);
    case Error::Unreachable:
        return Text(texts::kConnectUnreachable);
    case Error::UnknownHost:
        return Text(texts::kConnectUnknownHost);
    case Error::TimedOut:
        return Text(texts::kConnectTimedOut);
    // These two share the general line after the switch. With no default label, a compiler that
    // checks enum switches can point out a newly added error value.
    case Error::None:
    case Error::Failed:
        break;
    }
    return Text(texts::kOpenFailedOther);
}

QString OpenFailureLineFor(const CSerialPort& port, const QString& portName, std::uint32_t baudRate,
                           int dataBits, int stopBits, int flowMode) {
    // The values are matched to the fields by position. The last three are all int, so a changed
    // field order in OpenAttempt would compile and silently mix them up.
    const OpenAttempt attempt{port.LastOpenError(), baudRate, dataBits, stopBits, flowMode};
    std::optional<DeviceHolder> holder;
    // The holder lookup can wait, so the other errors skip it and pass an empty holder on.
    if (attempt.Error == CTermiosPort::OpenError::Busy) {
        holder = FindDeviceHolder(CSerialPort::DevicePath(portName));
    }
    return OpenFailureLine(attempt, holder);
}

QString PortNotPresentLine(const QString& selectedName) {
    if (IsNoPortChosen(selectedName)) {
        return Text(texts::kOpenFailedNoPort);
    }
    return Text(texts::kOpenFailedNotPresent).arg(ShowControls(selectedName));
}
