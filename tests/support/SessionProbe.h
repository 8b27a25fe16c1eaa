/*
 * Hands tests references straight into a Session's members, so a test can read a field or assign
 * it and the session sees the change at once. The probe keeps only a reference to the session and
 * must not outlive it; probe() builds one by value for use inside a single expression.
 */
#pragma once

#include "session/Session.h"

// What tests look at, and set, inside a session: its port, its pacing timer and its fields.
class SessionProbe
{
public:
    explicit SessionProbe(Session &s) : s(s) {}

    MSComm &MSComm1() const { return s.MSComm1; }
    QTimer &Timer2() const { return s.Timer2; }
    qint16 &Delay_Pending() const { return s.Delay_Pending; }
    qint16 &PP_Level() const { return s.PP_Level; }
    qint16 &PD_Level() const { return s.PD_Level; }
    qint16 &HQ_Level() const { return s.HQ_Level; }
    qint16 &LQ_Level() const { return s.LQ_Level; }
    qint16 &Proof_Flag() const { return s.Proof_Flag; }
    QByteArray &Rx_Buffer() const { return s.Rx_Buffer; }
    QByteArray &Tx_Settings() const { return s.Tx_Settings; }
    QByteArray &Modem_Line() const { return s.Modem_Line; }
    ModemScan::Scanner &Modem_Scan() const { return s.Modem_Scan; }

private:
    Session &s;
};

inline SessionProbe probe(Session &session)
{
    return SessionProbe(session);
}
