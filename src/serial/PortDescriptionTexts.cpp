/*
 * Converts the port description texts from UTF-16 into a fresh PortDescriptions on each call, one
 * text per field, keeping no state between calls.
 */
#include "serial/PortDescriptionTexts.h"

#include "res/Texts.h"

PortDescriptions PortDescriptionTexts() {
    PortDescriptions d;
    d.commPort = QString::fromUtf16(texts::kPortDescCommPort);
    d.usbAcm = QString::fromUtf16(texts::kPortDescUsbAcm);
    d.bluetooth = QString::fromUtf16(texts::kPortDescBluetooth);
    d.usbSerial = QString::fromUtf16(texts::kPortDescUsbSerial);
    d.virtualPort = QString::fromUtf16(texts::kPortDescVirtual);
    d.remotePort = QString::fromUtf16(texts::kPortDescRemote);
    return d;
}
