#pragma once

#include <QString>

struct Settings_Record;

// The connection settings as the connect needs them: how the processor is reached, on which port, and how the
// modem dials. The window makes one from the modem settings dialog's controls each time the session asks; a
// program without a window makes one from a settings file.
struct ConnectionSettings
{
    // The port boxes' texts as they stand ("COM 1"); which port a text names is read at the connect.
    QString directPort;
    QString modemPort;
    QString phoneNumber;
    QString outsideDigits;
    QString waitingCode;
    QString extraCommandText;

    bool useModem = false;
    bool toneDial = false;
    bool outsideLine = false;
    bool callWaiting = false;
    // The first of these that is set gives the speaker command; none set sends none.
    bool speakerOff = false;
    bool speakerLow = false;
    bool speakerLoud = false;
    bool extraCommand = false;

    // The record's option buttons count when selected (-1), its check boxes when checked (1, not greyed).
    static ConnectionSettings fromRecord(const Settings_Record &record);

    friend bool operator==(const ConnectionSettings &, const ConnectionSettings &) = default;
};
