/*
 * Copies a settings record into ConnectionSettings field by field: texts pass unchanged, and each
 * flag becomes true only at one exact value, any other counting as off.
 */
#include "ConnectionSettings.h"

#include "settings/DiskFileDefinition.h"

ConnectionSettings ConnectionSettings::fromRecord(const Settings_Record &r)
{
    ConnectionSettings s;
    s.useModem = r.Use_Modem == -1;
    s.directPort = r.Direct_Com_Port;
    s.modemPort = r.Modem_Com_Port;
    s.toneDial = r.Tone_Dial == -1;
    s.phoneNumber = r.Phone_Number;
    // Check-box fields count only at 1, so a greyed box leaves its option off.
    s.outsideLine = r.Outside_Flag == 1;
    s.outsideDigits = r.Outside_Digits;
    s.callWaiting = r.Waiting_Flag == 1;
    s.waitingCode = r.Waiting_Code;
    s.speakerOff = r.Speaker_Off == -1;
    s.speakerLow = r.Speaker_Low == -1;
    s.speakerLoud = r.Speaker_Loud == -1;
    s.extraCommand = r.Ini_Flag == 1;
    s.extraCommandText = r.Ini_String;
    return s;
}
