#include "persist/SettingsTable.h"

namespace {

// Flags are read by their lowest byte, as stored 0/1 DWORDs always were.
void LoadFlag(CRegSettingsKey& key, QStringView name, std::atomic<bool>& field) {
    if (std::optional<std::uint32_t> v = key.ReadDword(name)) {
        field = (*v & 0xFF) != 0;
    }
}

void LoadInt(CRegSettingsKey& key, QStringView name, int& field) {
    if (std::optional<std::uint32_t> v = key.ReadDword(name)) {
        field = static_cast<int>(*v);
    }
}

void LoadColour(CRegSettingsKey& key, QStringView name, COLORREF& field) {
    if (std::optional<std::uint32_t> v = key.ReadDword(name)) {
        field = *v;
    }
}

// The stored text as the fixed buffers held it: up to the first NUL, cut to fit with room
// for the terminator.
void LoadText(CRegSettingsKey& key, QStringView name, QString& field, qsizetype bufferChars) {
    if (std::optional<QString> v = key.ReadString(name)) {
        qsizetype nul = v->indexOf(QChar(u'\0'));
        qsizetype length = nul < 0 ? v->size() : nul;
        if (bufferChars > 0) {
            length = std::min(length, bufferChars - 1);
        }
        field = v->left(length);
    }
}

COLORREF AppState::*ColourMember(BoxColour colour) {
    switch (colour) {
    case BoxColour::RecvText:
        return &AppState::recv_txt;
    case BoxColour::RecvBack:
        return &AppState::recv_back;
    case BoxColour::HexText:
        return &AppState::hex_txt;
    case BoxColour::HexBack:
        return &AppState::hex_back;
    case BoxColour::AsciiText:
        return &AppState::ascii_txt;
    case BoxColour::AsciiBack:
        break;
    }
    return &AppState::ascii_back;
}

bool WriteInt(CRegSettingsKey& key, QStringView name, int value) {
    return key.WriteDword(name, static_cast<std::uint32_t>(value));
}

} // namespace

SettingsKeys GlobalSettingsKeys() {
    return {g_mainKey, g_colorKey};
}

void LoadSettings(AppState& state, QString& loadedFilePath, QString& loadedFileTitle,
                  const std::function<void()>& onDelayTypeLoaded, SettingsKeys keys) {
    CRegSettingsKey& colour = keys.Colour;
    LoadColour(colour, u"recv_back", state.recv_back);
    LoadColour(colour, u"recv_txt", state.recv_txt);
    LoadColour(colour, u"hex_back", state.hex_back);
    LoadColour(colour, u"hex_txt", state.hex_txt);
    LoadColour(colour, u"ascii_back", state.ascii_back);
    LoadColour(colour, u"ascii_txt", state.ascii_txt);

    CRegSettingsKey& main = keys.Main;
    LoadInt(main, u"UserDefineBaudrate", state.UserDefineBaudrate);
    LoadFlag(main, u"DisableTerminalAll", state.DisableTerminalAll);
    LoadText(main, u"SelectedPortFileName", state.SelectedPortFileName, 0);
    if (std::optional<std::uint32_t> v = main.ReadDword(u"TopMost")) {
        state.TopMost = *v == 1;
    }
    if (std::optional<std::uint32_t> v = main.ReadDword(u"Selected_DelayType")) {
        state.Selected_DelayType = static_cast<int>(*v);
        if (onDelayTypeLoaded) {
            onDelayTypeLoaded();
        }
    }
    LoadInt(main, u"DelayTime", state.DelayTime);
    LoadInt(main, u"Selected_BaudRate", state.Selected_BaudRate);
    LoadInt(main, u"Selected_Parity", state.Selected_Parity);
    LoadInt(main, u"Selected_DataBits", state.Selected_DataBits);
    LoadInt(main, u"Selected_StopBits", state.Selected_StopBits);
    LoadInt(main, u"Selected_FlowControl", state.Selected_FlowControl);
    LoadText(main, u"LoadedFileFullName", loadedFilePath, kLoadedFilePathChars);
    LoadText(main, u"LoadedFileTitleName", loadedFileTitle, kLoadedFileTitleChars);
    LoadFlag(main, u"ATCmdAddCR", state.ATCmdAddCR);
    LoadFlag(main, u"CursorAuto2LastLine", state.CursorAuto2LastLine);
    LoadFlag(main, u"DirectSendKeyEnable", state.DirectSendKeyEnable);
    LoadFlag(main, u"DirectSendKeyShow", state.DirectSendKeyShow);
    LoadFlag(main, u"SendReturnKeyCR", state.SendReturnKeyCR);
    LoadFlag(main, u"SendReturnKeyLF", state.SendReturnKeyLF);
    LoadFlag(main, u"AutoOpenPort1stSend", state.AutoOpenPort1stSend);
}

bool SaveSetting(SaveItem item, const AppState& state, const QString& loadedFilePath,
                 const QString& loadedFileTitle, SettingsKeys keys) {
    CRegSettingsKey& main = keys.Main;
    switch (item) {
    case SaveItem::SelectedPortFileName:
        return main.WriteString(u"SelectedPortFileName", state.SelectedPortFileName);
    case SaveItem::TopMost:
        return main.WriteDword(u"TopMost", state.TopMost ? 1 : 0);
    case SaveItem::DelayType:
        return WriteInt(main, u"Selected_DelayType", state.Selected_DelayType);
    case SaveItem::BaudRate:
        return WriteInt(main, u"Selected_BaudRate", state.Selected_BaudRate);
    case SaveItem::Parity:
        return WriteInt(main, u"Selected_Parity", state.Selected_Parity);
    case SaveItem::DataBits:
        return WriteInt(main, u"Selected_DataBits", state.Selected_DataBits);
    case SaveItem::StopBits:
        return WriteInt(main, u"Selected_StopBits", state.Selected_StopBits);
    case SaveItem::LoadedFile: {
        bool path = main.WriteString(u"LoadedFileFullName", loadedFilePath);
        bool title = main.WriteString(u"LoadedFileTitleName", loadedFileTitle);
        return path && title;
    }
    }
    return false;
}

QStringView OptionValueName(OptionFlag option) {
    switch (option) {
    case OptionFlag::DisableTerminalAll:
        return u"DisableTerminalAll";
    case OptionFlag::ATCmdAddCR:
        return u"ATCmdAddCR";
    case OptionFlag::CursorAuto2LastLine:
        return u"CursorAuto2LastLine";
    case OptionFlag::DirectSendKeyEnable:
        return u"DirectSendKeyEnable";
    case OptionFlag::DirectSendKeyShow:
        return u"DirectSendKeyShow";
    case OptionFlag::SendReturnKeyCR:
        return u"SendReturnKeyCR";
    case OptionFlag::SendReturnKeyLF:
        return u"SendReturnKeyLF";
    case OptionFlag::AutoOpenPort1stSend:
        return u"AutoOpenPort1stSend";
    }
    return {};
}

std::atomic<bool>& OptionField(AppState& state, OptionFlag option) {
    switch (option) {
    case OptionFlag::DisableTerminalAll:
        return state.DisableTerminalAll;
    case OptionFlag::ATCmdAddCR:
        return state.ATCmdAddCR;
    case OptionFlag::CursorAuto2LastLine:
        return state.CursorAuto2LastLine;
    case OptionFlag::DirectSendKeyEnable:
        return state.DirectSendKeyEnable;
    case OptionFlag::DirectSendKeyShow:
        return state.DirectSendKeyShow;
    case OptionFlag::SendReturnKeyCR:
        return state.SendReturnKeyCR;
    case OptionFlag::SendReturnKeyLF:
        return state.SendReturnKeyLF;
    case OptionFlag::AutoOpenPort1stSend:
        break;
    }
    return state.AutoOpenPort1stSend;
}

bool SaveOption(OptionFlag option, bool value, SettingsKeys keys) {
    return keys.Main.WriteDword(OptionValueName(option), value ? 1 : 0);
}

bool ToggleOption(AppState& state, OptionFlag option, SettingsKeys keys) {
    std::atomic<bool>& field = OptionField(state, option);
    bool value = !field;
    field = value;
    SaveOption(option, value, keys);
    return value;
}

bool SaveUserDefineBaudrate(int rate, SettingsKeys keys) {
    return WriteInt(keys.Main, u"UserDefineBaudrate", rate);
}

bool SaveDelayTime(int milliseconds, SettingsKeys keys) {
    return WriteInt(keys.Main, u"DelayTime", milliseconds);
}

QStringView ColourValueName(BoxColour colour) {
    switch (colour) {
    case BoxColour::RecvText:
        return u"recv_txt";
    case BoxColour::RecvBack:
        return u"recv_back";
    case BoxColour::HexText:
        return u"hex_txt";
    case BoxColour::HexBack:
        return u"hex_back";
    case BoxColour::AsciiText:
        return u"ascii_txt";
    case BoxColour::AsciiBack:
        return u"ascii_back";
    }
    return {};
}

COLORREF& ColourField(AppState& state, BoxColour colour) {
    return state.*ColourMember(colour);
}

COLORREF ColourField(const AppState& state, BoxColour colour) {
    return state.*ColourMember(colour);
}

bool SaveColour(BoxColour colour, COLORREF value, SettingsKeys keys) {
    return keys.Colour.WriteDword(ColourValueName(colour), value);
}

bool SaveAllColours(const AppState& state, SettingsKeys keys) {
    bool ok = true;
    for (BoxColour c : {BoxColour::RecvText, BoxColour::RecvBack, BoxColour::HexText,
                        BoxColour::HexBack, BoxColour::AsciiText, BoxColour::AsciiBack}) {
        ok = SaveColour(c, ColourField(state, c), keys) && ok;
    }
    return ok;
}

CustomColours LoadCustColors(SettingsKeys keys) {
    CustomColours colours{};
    if (std::optional<QByteArray> data = keys.Colour.ReadBinary(u"CustColors")) {
        for (qsizetype i = 0; i < data->size() && i < 64; ++i) {
            colours[i / 4] |= static_cast<COLORREF>(static_cast<unsigned char>((*data)[i]))
                              << (8 * (i % 4));
        }
    }
    return colours;
}

bool SaveCustColors(const CustomColours& colours, SettingsKeys keys) {
    QByteArray data(64, '\0');
    for (int i = 0; i < 64; ++i) {
        data[i] = static_cast<char>((colours[i / 4] >> (8 * (i % 4))) & 0xFF);
    }
    return keys.Colour.WriteBinary(u"CustColors", data);
}

bool Uninstall(SettingsKeys keys) {
    bool deleted = keys.Main.DeleteKey();
    CRegSettingsKey::SettingsFrozen = true;
    return deleted;
}
