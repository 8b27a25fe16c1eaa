#pragma once

#include "link/PortTarget.h"
#include "link/ServerCertificate.h"
#include "settings/PortLinks.h"
#include "settings/SystemPorts.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The Ports window: what COM 1 to COM 9 stand for, and the means to point one at a serial port of the system,
// at a device server on the network, or back at the built-in port. A change is written at once, as the link
// com<n> in the data folder (see PortLinks); the next connect on that port follows it.
// Made hidden once and kept for the whole run, so that it knows which links it wrote itself.
//
// A TLS address assigned is checked at once: the window shows what certificate its device server presents and
// asks whether to trust it (pinned in the data folder, see TrustStore). Below, this computer's own certificate
// for device servers that check their clients (ClientIdentity): made on request, shown to copy.
class frmPorts : public QDialog
{
    Q_OBJECT

public:
    // `folder` holds the links: the program's data folder. The pins and this computer's certificate are where
    // the line reads them (TrustStore, ClientIdentity).
    frmPorts(QWidget *owner, const QString &folder);

    // Reads the system's serial ports and what each COM n stands for, again (and when the window opens).
    void cmdRefresh_Click();
    // Writes the choice for the chosen port, asking first before it replaces what it did not write itself.
    void cmdAssign_Click();
    void cmdClose_Click();
    // A port chosen in the list: the choices below show what it stands for now.
    void lstPorts_Click();
    // Enables the controls of the chosen kind of target only.
    void FrmPortsUpdate();
    // Makes a new key and certificate for this computer, asking first before it replaces one.
    void cmdMakeIdentity_Click();
    // Puts this computer's certificate (PEM) on the clipboard.
    void cmdCopy_Click();

    // The port chosen in the list, 1 to 9.
    int chosenPort() const;

    QLabel *lblPorts;
    QTreeWidget *lstPorts; // one row per port: "COM n", what it stands for, its state
    QGroupBox *fraAssign;
    QRadioButton *optSerial, *optNetwork, *optNone;
    QComboBox *cmbSerial; // the system's serial ports; each item's data is the link target
    QLabel *lblHost;
    QLineEdit *txtHost;
    QLabel *lblTcpPort;
    QLineEdit *txtTcpPort;
    QComboBox *cmbProtocol; // RFC 2217 or raw TCP, each plain or in TLS
    QGroupBox *fraIdentity;
    QLabel *lblCommonName;
    QLineEdit *txtCommonName;
    QPushButton *cmdMakeIdentity;
    QLabel *lblIdentity; // its common name and fingerprint, or that there is none
    QLabel *lblCertificate;
    QPlainTextEdit *txtCertificate; // the certificate in PEM, read-only
    QPushButton *cmdCopy;
    QLabel *lblCheck; // what the window is doing while it checks a device server's certificate
    QPushButton *cmdAssign, *cmdRefresh, *cmdClose;

public slots:
    // Esc and the close box act as Close.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillPortList();
    void fillSerialChoices();
    // The target the choices name: a link text, an empty text for the built-in port, nothing when the
    // choices name no usable target (the operator has been told why).
    std::optional<QString> chosenTarget();
    bool operatorAgrees(int n, const PortEntry &now, const QString &target);
    // The certificate of the device server a TLS address names, fetched and offered for trust; the window stays
    // live meanwhile, and closing it abandons the question.
    void checkCertificate(int n, const PortTarget &target);
    void trust(int n, const ServerCertificate &certificate);
    void showIdentity();

    bool checking_ = false;
    bool checkAbandoned_ = false;

    PortLinks links_;
    QList<SystemPort> ports_;
};
