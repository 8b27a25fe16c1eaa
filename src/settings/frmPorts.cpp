/*
 * Lets the operator choose what each COM port number from PortLinks::First to Last stands for: a
 * serial port the system reports, a device server's network address (RFC 2217 or raw TCP, plain or
 * in TLS), or nothing, which means the built-in port. The list joins links_'s entries with the
 * system's ports and, for TLS addresses, the trust store's pin. Choosing a row loads its entry
 * into the choices. Assign turns the choices into a target, asks before replacing an entry set
 * outside the window, then writes or clears through links_ and refreshes. For a TLS address it
 * then checks the server's certificate, which may be pinned. A second group shows and makes this
 * computer's own certificate.
 */
#include "frmPorts.h"

#include "app/Desktop.h"
#include "link/ClientIdentity.h"
#include "link/PortName.h"
#include "link/TlsProbe.h"
#include "link/TlsTexts.h"
#include "link/TrustStore.h"
#include "panel/DialogLook.h"
#include "panel/Twips.h"
#include "settings/SettingsTexts.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

// The protocol choices, in the order cmbProtocol lists them: RFC 2217 and raw TCP, plain and then in TLS.
int protocolIndex(const PortTarget &target)
{
    // Example: Rfc2217 plain → 0, Tcp plain → 1, Rfc2217 in TLS → 2, Tcp in TLS → 3, the order of
    // cmbProtocol's items. chosenTarget reverses this with % 2 and >= 2.
    return (target.kind == PortTarget::Kind::Rfc2217 ? 0 : 1) + (target.tls ? 2 : 0);
}

QLabel *label(QWidget *parent, const QString &text, QWidget *buddy)
{
    // With a buddy, the label's & key moves the focus to that control.
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// How the question names what is there now.
QString whatIsThere(int n, const PortEntry &e)
{
    // A foreign entry is named by its problem text. An unreadable entry with no text is one that
    // could not be read at all, while one with text is a link whose target is in trouble. Any
    // other entry is named by its own text.
    switch (e.kind) {
    case PortEntry::Kind::Foreign: return SettingsTexts::foreignEntry(e.problem, n);
    case PortEntry::Kind::Unreadable:
        if (e.text.isEmpty())
            return SettingsTexts::unreadableEntry(n, e.problem);
        return SettingsTexts::unreadableLink(e.text, e.problem);
    default: return e.text;
    }
}

} // namespace

// links_ is built from the folder before the body runs, because lstPorts_Click reads entries from
// it at the end of the constructor.
frmPorts::frmPorts(QWidget *owner, const QString &folder) : QDialog(owner), links_(folder)
{
    dressDialog(this, SettingsTexts::PortsTitle, 7800, 8595);

    lstPorts = Twips::place(new QTreeWidget(this), 120, 390, 7560, 2460);
    lstPorts->setAccessibleName(QStringLiteral("COM ports"));
    lstPorts->setRootIsDecorated(false);
    lstPorts->setUniformRowHeights(true);
    lstPorts->setAllColumnsShowFocus(true);
    lstPorts->setHeaderLabels({QStringLiteral("Port"), QStringLiteral("Stands for"), QStringLiteral("State")});
    lstPorts->header()->setStretchLastSection(true);
    lstPorts->setColumnWidth(0, Twips::px(900));
    lstPorts->setColumnWidth(1, Twips::px(3600));
    // Row i holds port First + i; chosenPort and fillPortList count on this mapping.
    for (int n = PortLinks::First; n <= PortLinks::Last; ++n)
        lstPorts->addTopLevelItem(new QTreeWidgetItem(QStringList{PortName::label(n)}));
    // A current row exists from the start, so chosenPort has a port before any click.
    lstPorts->setCurrentItem(lstPorts->topLevelItem(0));
    lblPorts =
        Twips::place(label(this, QStringLiteral("COM &ports and what they stand for:"), lstPorts), 120, 120, 7560, 255);

    fraAssign = Twips::place(new QGroupBox(this), 120, 2940, 7560, 1560);
    optSerial = Twips::place(new QRadioButton(QStringLiteral("&Serial port"), fraAssign), 120, 300, 1440, 255);
    cmbSerial = Twips::place(new QComboBox(fraAssign), 1680, 270, 5760, 315);
    cmbSerial->setAccessibleName(QStringLiteral("Serial port of the system"));
    optNetwork = Twips::place(new QRadioButton(QStringLiteral("Net&work"), fraAssign), 120, 720, 1440, 255);
    txtHost = Twips::place(new QLineEdit(fraAssign), 2160, 705, 2160, 285);
    txtHost->setAccessibleName(QStringLiteral("Host"));
    txtHost->setToolTip(QStringLiteral("The device server's host name or IP address"));
    lblHost = Twips::place(label(fraAssign, QStringLiteral("&Host"), txtHost), 1680, 720, 480, 255);
    txtTcpPort = Twips::place(new QLineEdit(fraAssign), 4920, 705, 720, 285);
    // An empty box is still allowed while typing; chosenTarget reads it as 0 and leaves the check
    // to PortTarget::parse.
    txtTcpPort->setValidator(new QIntValidator(1, 65535, txtTcpPort));
    txtTcpPort->setAccessibleName(QStringLiteral("TCP port"));
    txtTcpPort->setToolTip(QStringLiteral("The device server's TCP port for this line, 1 to 65535"));
    lblTcpPort = Twips::place(label(fraAssign, QStringLiteral("Por&t"), txtTcpPort), 4440, 720, 480, 255);
    cmbProtocol = Twips::place(new QComboBox(fraAssign), 5760, 690, 1680, 315);
    // The order must match protocolIndex and the index arithmetic in chosenTarget.
    cmbProtocol->addItems({QStringLiteral("RFC 2217"), QStringLiteral("Raw TCP"), QStringLiteral("RFC 2217 in TLS"),
                           QStringLiteral("Raw TCP in TLS")});
    cmbProtocol->setAccessibleName(QStringLiteral("Protocol"));
    cmbProtocol->setToolTip(QStringLiteral("RFC 2217 when the device server sets the line's speed and format itself; "
                                           "raw TCP when the server's port is set up for 2400,n,8,1. In TLS when "
                                           "the server's port has an ssl accepter: its certificate is checked "
                                           "when you assign it"));
    optNone =
        Twips::place(new QRadioButton(QStringLiteral("&None: the built-in port"), fraAssign), 120, 1140, 3600, 255);

    fraIdentity =
        Twips::place(new QGroupBox(QStringLiteral("This computer's certificate, for device servers that check "
                                                  "their clients"),
                                   this),
                     120, 4620, 7560, 3240);
    txtCommonName = Twips::place(new QLineEdit(fraIdentity), 1320, 315, 2400, 285);
    txtCommonName->setAccessibleName(QStringLiteral("Common name"));
    txtCommonName->setToolTip(QStringLiteral("The name the certificate is made for: the user the device server "
                                             "knows this computer by"));
    lblCommonName =
        Twips::place(label(fraIdentity, QStringLiteral("Common na&me"), txtCommonName), 120, 330, 1200, 255);
    cmdMakeIdentity = Twips::place(new QPushButton(QStringLiteral("Ma&ke new"), fraIdentity), 3840, 270, 1095, 375);
    cmdMakeIdentity->setToolTip(QStringLiteral("Make a new key and a self-signed certificate for this computer"));
    lblIdentity = Twips::place(new QLabel(fraIdentity), 120, 720, 7320, 645);
    lblIdentity->setAccessibleName(QStringLiteral("This computer's certificate"));
    lblIdentity->setWordWrap(true);
    lblIdentity->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txtCertificate = Twips::place(new QPlainTextEdit(fraIdentity), 120, 1710, 6120, 1380);
    txtCertificate->setReadOnly(true);
    txtCertificate->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCertificate->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtCertificate->setAccessibleName(QStringLiteral("Certificate in PEM"));
    lblCertificate = Twips::place(
        label(fraIdentity, QStringLiteral("Certi&ficate to put in the device server's allowed_certs:"), txtCertificate),
        120, 1440, 6120, 255);
    cmdCopy = Twips::place(new QPushButton(QStringLiteral("Cop&y"), fraIdentity), 6360, 1710, 1095, 375);
    cmdCopy->setToolTip(QStringLiteral("Put the certificate on the clipboard"));

    lblCheck = Twips::place(new QLabel(this), 1335, 7980, 3825, 495);
    lblCheck->setAccessibleName(QStringLiteral("Certificate check"));
    lblCheck->setWordWrap(true);
    cmdRefresh = Twips::place(new QPushButton(QStringLiteral("&Refresh"), this), 120, 7980, 1095, 495);
    cmdRefresh->setToolTip(QStringLiteral("Read the system's serial ports and the COM ports again"));
    cmdAssign = Twips::place(new QPushButton(QStringLiteral("&Assign"), this), 5280, 7980, 1095, 495);
    cmdAssign->setToolTip(QStringLiteral("Let the chosen COM port stand for the choice above, now"));
    cmdAssign->setDefault(true);
    cmdClose = Twips::place(new QPushButton(QStringLiteral("&Close"), this), 6480, 7980, 1095, 495);

    // 15 widgets make 14 setTabOrder calls, from the list through to Close.
    const QList<QWidget *> order{lstPorts,       optSerial,   cmbSerial, optNetwork,    txtHost,
                                 txtTcpPort,     cmbProtocol, optNone,   txtCommonName, cmdMakeIdentity,
                                 txtCertificate, cmdCopy,     cmdAssign, cmdRefresh,    cmdClose};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Both the button turning off and the one turning on fire toggled; that does no harm, since
    // FrmPortsUpdate reads the current states.
    for (QRadioButton *option : {optSerial, optNetwork, optNone})
        connect(option, &QRadioButton::toggled, this, &frmPorts::FrmPortsUpdate);
    connect(lstPorts, &QTreeWidget::currentItemChanged, this, &frmPorts::lstPorts_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmPorts::cmdRefresh_Click);
    connect(cmdAssign, &QPushButton::clicked, this, &frmPorts::cmdAssign_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPorts::cmdClose_Click);
    connect(cmdMakeIdentity, &QPushButton::clicked, this, &frmPorts::cmdMakeIdentity_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmPorts::cmdCopy_Click);

    // Checked first so that an unreadable or foreign entry, which lstPorts_Click leaves alone,
    // still finds one choice made.
    optNone->setChecked(true);
    lstPorts_Click();
    showIdentity();
    lstPorts->setFocus();
    // Centres the window on the available area of its screen, after dressDialog has given it its
    // size.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

int frmPorts::chosenPort() const
{
    // With no current item, indexOfTopLevelItem gives -1 and the first port is used; row 2 gives
    // First + 2.
    const int row = lstPorts->indexOfTopLevelItem(lstPorts->currentItem());
    return row < 0 ? PortLinks::First : PortLinks::First + row;
}

void frmPorts::cmdRefresh_Click()
{
    // ports_ is kept for lstPorts_Click's serial matching, and must be fresh before both the
    // choices and the list are filled from it.
    ports_ = SystemPorts::list();
    fillSerialChoices();
    fillPortList();
}

void frmPorts::showEvent(QShowEvent *event)
{
    // Opening the window reads everything afresh, and the choices show what the chosen port stands for.
    if (!event->spontaneous()) {
        // Spontaneous shows come from the window system, such as a restore from minimised; only a
        // show by the program reloads, so a restore keeps the operator's edits. The refresh comes
        // first, so lstPorts_Click matches against fresh ports.
        cmdRefresh_Click();
        lstPorts_Click();
        showIdentity();
    }
    QDialog::showEvent(event);
}

void frmPorts::keyPressEvent(QKeyEvent *event)
{
    // Enter in the common name makes the certificate; it must not assign a port chosen but not yet meant.
    if (txtCommonName->hasFocus() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Returning here keeps QDialog from pressing the default Assign button as well.
        cmdMakeIdentity->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPorts::fillSerialChoices()
{
    // The choice is remembered by its link target and found again after the refill; when it is
    // gone, findData gives -1 and max picks the first item.
    const QString chosen = cmbSerial->currentData().toString();
    cmbSerial->clear();
    for (const SystemPort &port : ports_) {
        const QString about = port.about();
        // Shown as "device (what the system says)", or the bare device; the data and tooltip hold
        // the name the link will keep.
        cmbSerial->addItem(about.isEmpty() ? port.device : QStringLiteral("%1 (%2)").arg(port.device, about),
                           port.linkTarget());
        cmbSerial->setItemData(cmbSerial->count() - 1, port.linkTarget(), Qt::ToolTipRole);
    }
    if (ports_.isEmpty())
        cmbSerial->addItem(QStringLiteral("The system reports no serial port now"), QString());
    cmbSerial->setCurrentIndex(std::max(0, cmbSerial->findData(chosen)));
}

void frmPorts::fillPortList()
{
    // The trust store is read once per fill; when it cannot be read, pinState is told so for each
    // TLS row.
    TrustStore store;
    QString storeTrouble;
    const bool storeRead = store.load(&storeTrouble);
    for (int n = PortLinks::First; n <= PortLinks::Last; ++n) {
        const PortEntry entry = links_.entry(n);
        PortRow row = PortLinks::row(n, entry, ports_);
        // Only link entries to a TLS address get the pin state after their own state.
        if (entry.kind == PortEntry::Kind::Link && entry.target->tls)
            row.state += SettingsTexts::pinState(storeRead, store.pinned(TrustStore::address(*entry.target)));
        QTreeWidgetItem *item = lstPorts->topLevelItem(n - PortLinks::First);
        item->setText(1, row.standsFor);
        item->setText(2, row.state);
        item->setToolTip(1, row.standsFor);
        item->setToolTip(2, row.state);
    }
}

void frmPorts::lstPorts_Click()
{
    const int n = chosenPort();
    fraAssign->setTitle(QStringLiteral("Let %1 stand for").arg(PortName::label(n)));
    const PortEntry e = links_.entry(n);
    // None selects the built-in choice. A network target loads host, port and protocol; any other
    // target selects Serial and looks for its port.
    if (e.kind == PortEntry::Kind::None) {
        optNone->setChecked(true);
    } else if (e.target && e.target->isNetwork()) {
        optNetwork->setChecked(true);
        txtHost->setText(e.target->host);
        txtTcpPort->setText(QString::number(e.target->port));
        cmbProtocol->setCurrentIndex(protocolIndex(*e.target));
    } else if (e.target) {
        optSerial->setChecked(true);
        // The system's port by the name written, or by the device it leads to (a link made by hand to
        // /dev/ttyUSB0 is the adapter listed under its stable name).
        for (qsizetype i = 0; i < ports_.size(); ++i)
            if (ports_[i].linkTarget() == e.text
                || (!e.device.isEmpty() && QFileInfo(ports_[i].device).canonicalFilePath() == e.device))
                cmbSerial->setCurrentIndex(int(i));
    }
    // An unreadable or foreign entry leaves the choices as they were.
    FrmPortsUpdate();
}

void frmPorts::FrmPortsUpdate()
{
    // Only the chosen option's controls are live; the network labels go grey with their boxes.
    cmbSerial->setEnabled(optSerial->isChecked());
    for (QWidget *control : std::initializer_list<QWidget *>{lblHost, txtHost, lblTcpPort, txtTcpPort, cmbProtocol})
        control->setEnabled(optNetwork->isChecked());
}

std::optional<QString> frmPorts::chosenTarget()
{
    // An empty string means clear the port back to the built-in one; nullopt means nothing is
    // assigned.
    if (optNone->isChecked())
        return QString();
    if (optSerial->isChecked()) {
        // The item's data is the link target, empty for the no-port placeholder.
        const QString device = cmbSerial->currentData().toString();
        if (device.isEmpty())
            Desktop::current().warn(this, SettingsTexts::PortsTitle, SettingsTexts::NoSerialPort);
        return device.isEmpty() ? std::nullopt : std::optional(device);
    }
    PortTarget address;
    // Example: index 3, "Raw TCP in TLS", gives 3 % 2 = 1 → Tcp and 3 >= 2 → TLS.
    address.kind = cmbProtocol->currentIndex() % 2 == 0 ? PortTarget::Kind::Rfc2217 : PortTarget::Kind::Tcp;
    address.tls = cmbProtocol->currentIndex() >= 2;
    address.host = txtHost->text().trimmed();
    // "[::1]" becomes "::1": the host is kept without the brackets an IPv6 address may be typed
    // with.
    if (address.host.startsWith(u'[') && address.host.endsWith(u']'))
        address.host = address.host.mid(1, address.host.size() - 2);
    // Text that is empty or not a number gives 0 from toUInt.
    address.port = quint16(txtTcpPort->text().toUInt());
    // The address is written out and parsed back, so only a text PortTarget accepts is returned
    // and written.
    if (!PortTarget::parse(address.text())) {
        Desktop::current().warn(this, SettingsTexts::PortsTitle, SettingsTexts::NoAddress);
        return std::nullopt;
    }
    return address.text();
}

bool frmPorts::operatorAgrees(int n, const PortEntry &now, const QString &target)
{
    // links_ decides whether the entry was set outside the window; only then is the operator
    // asked.
    if (!links_.needsAsking(n, now))
        return true;
    const QString label = PortName::label(n);
    // Clearing names the built-in port the COM number goes back to; assigning names the new
    // target.
    const QString change =
        target.isEmpty() ? SettingsTexts::clearTo(label, PortName::builtIn(n)) : SettingsTexts::replaceWith(target);
    return Desktop::current().askYesNo(this, SettingsTexts::PortsTitle,
                                       SettingsTexts::setOutside(label, whatIsThere(n, now), change));
}

void frmPorts::cmdAssign_Click()
{
    const int n = chosenPort();
    const std::optional<QString> target = chosenTarget();
    if (!target)
        return;
    const PortEntry now = links_.entry(n);
    // A TLS address already assigned is checked again: that is how the operator trusts it after a No.
    if (!(target->isEmpty() ? now.kind == PortEntry::Kind::None : now.text == *target)) {
        if (!operatorAgrees(n, now, *target))
            return;
        QString error;
        // An empty target clears the entry, and any other target assigns it; both are given the
        // entry as read, and error gets the reason on failure.
        const bool written = target->isEmpty() ? links_.clear(n, now, &error) : links_.assign(n, *target, now, &error);
        if (!written) {
            // The list is refreshed before the warning, so it shows what is on disk after the
            // failed write.
            cmdRefresh_Click();
            Desktop::current().warn(this, SettingsTexts::PortsTitle,
                                    SettingsTexts::notWritten(error, PortName::label(n)));
            return;
        }
    }
    cmdRefresh_Click();
    // The target is parsed again for its TLS flag; only an address that parses with TLS set is
    // checked.
    if (const std::optional<PortTarget> address = PortTarget::parse(*target); address && address->tls)
        checkCertificate(n, *address);
}

void frmPorts::checkCertificate(int n, const PortTarget &target)
{
    // The assignment stands whatever comes of the check; what is asked here is only whether to trust.
    const QList<QWidget *> held{lstPorts, fraAssign, fraIdentity, cmdAssign, cmdRefresh};
    for (QWidget *w : held)
        w->setEnabled(false);
    // The check runs the event loop: the owner's widgets are held too, so that no Connect or message box started
    // there runs inside it, and the question does not wait on them. This window, a window of its own, stays live.
    QList<QPointer<QWidget>> ownerHeld;
    if (QWidget *owner = parentWidget()) {
        for (QWidget *w : owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Windows, this one included, are skipped, and so are widgets already disabled on
            // their own, so releasing enables only what was disabled here.
            if (!w->isWindow() && !w->testAttribute(Qt::WA_ForceDisabled)) {
                w->setEnabled(false);
                ownerHeld.append(w);
            }
        }
    }
    // QPointer copies let the release skip any widget deleted while the event loop ran.
    const auto releaseOwner = [ownerHeld] {
        for (const QPointer<QWidget> &w : ownerHeld)
            if (w)
                w->setEnabled(true);
    };
    lblCheck->setText(SettingsTexts::checking(TrustStore::address(target)));
    // checking_ lets cmdClose_Click mark the check as abandoned while fetch is running.
    checking_ = true;
    checkAbandoned_ = false;
    const QPointer<frmPorts> self(this);
    QString error;
    const std::optional<ServerCertificate> certificate = TlsProbe::fetch(target, &error);
    // The event loop ran meanwhile: the window may be gone with its owner.
    // cppcheck-suppress knownConditionTrueFalse
    if (!self) {
        releaseOwner();
        return;
    }
    checking_ = false;
    lblCheck->clear();
    for (QWidget *w : held)
        w->setEnabled(true);
    releaseOwner();
    // Closed meanwhile: the operator has gone, and no question follows them.
    if (checkAbandoned_)
        return;
    const QString label = PortName::label(n);
    // No certificate came back: the reason from TlsProbe is shown, and the address stays assigned.
    if (!certificate) {
        Desktop::current().warn(this, SettingsTexts::PortsTitle,
                                SettingsTexts::notChecked(label, target.text(), error));
        return;
    }
    // An unreadable store or an out-of-date certificate is only reported; a changed or unknown
    // certificate leads to the trust question; Trusted needs nothing.
    switch (certificate->verdict()) {
    case ServerCertificate::Verdict::StoreUnreadable:
        Desktop::current().warn(
            this, SettingsTexts::PortsTitle,
            SettingsTexts::notCurrent(label, target.text(), TlsTexts::storeUnreadable(certificate->storeTrouble)));
        break;
    case ServerCertificate::Verdict::OutOfDate:
        Desktop::current().warn(this, SettingsTexts::PortsTitle,
                                SettingsTexts::notCurrent(label, target.text(), TlsTexts::outOfDate(*certificate)));
        break;
    case ServerCertificate::Verdict::Changed:
    case ServerCertificate::Verdict::Unknown: trust(n, *certificate); break;
    case ServerCertificate::Verdict::NoCertificate: // TlsProbe tells it as an error
    case ServerCertificate::Verdict::Trusted: break;
    }
}

void frmPorts::trust(int n, const ServerCertificate &certificate)
{
    const QString label = PortName::label(n);
    Desktop &desktop = Desktop::current();
    // A certificate that differs from the pinned one is asked about as a warning; a new one is
    // asked plainly.
    const bool yes =
        certificate.pin == ServerCertificate::Pin::Differs
            ? desktop.askYesNoWarning(this, SettingsTexts::PortsTitle, SettingsTexts::trustChanged(label, certificate))
            : desktop.askYesNo(this, SettingsTexts::PortsTitle, SettingsTexts::trustNew(label, certificate));
    if (!yes)
        return;
    QString error;
    // The pin is written through a fresh TrustStore, and the list is filled again whether or not
    // it succeeded, so the State column shows what the store now holds.
    const bool pinned = TrustStore().pin(certificate.address, certificate.fingerprint, &error);
    fillPortList();
    if (!pinned)
        desktop.warn(this, SettingsTexts::PortsTitle, SettingsTexts::notPinned(label, error));
}

void frmPorts::showIdentity()
{
    // The identity is read afresh each time, so the group shows what is on disk after making or
    // failing to make one.
    const ClientIdentity identity;
    const QByteArray pem = identity.certificatePem();
    lblIdentity->setText(pem.isEmpty() ? SettingsTexts::NoIdentity
                                       : SettingsTexts::identity(identity.commonName(), identity.fingerprint()));
    // fromLatin1 is enough for PEM, which is ASCII text.
    txtCertificate->setPlainText(QString::fromLatin1(pem));
    cmdCopy->setEnabled(!pem.isEmpty());
    // The name is filled only when the box is blank, so a name the operator typed survives a
    // refresh: the certificate's name, or the default when there is none.
    if (txtCommonName->text().trimmed().isEmpty())
        txtCommonName->setText(pem.isEmpty() ? ClientIdentity::defaultCommonName() : identity.commonName());
}

void frmPorts::cmdMakeIdentity_Click()
{
    ClientIdentity identity;
    // Servers that allow the old certificate refuse a new one: replacing it is the operator's call.
    if (identity.exists()
        && !Desktop::current().askYesNo(this, SettingsTexts::PortsTitle,
                                        SettingsTexts::replaceIdentity(identity.commonName(), identity.fingerprint())))
        return;
    QString error;
    // On failure the reason is shown; showIdentity runs either way to show the certificate that is
    // now there.
    if (!identity.make(txtCommonName->text().trimmed(), &error))
        Desktop::current().warn(this, SettingsTexts::PortsTitle, SettingsTexts::identityNotMade(error));
    showIdentity();
}

void frmPorts::cmdCopy_Click()
{
    // Copies exactly what the read-only box shows; the button is disabled while there is no
    // certificate.
    QGuiApplication::clipboard()->setText(txtCertificate->toPlainText());
}

void frmPorts::cmdClose_Click()
{
    // Closing during a check lets checkCertificate return after the probe with no question.
    if (checking_)
        checkAbandoned_ = true;
    // Hidden, not destroyed: frmMain::Ports shows this same window again next time.
    hide();
}

void frmPorts::reject()
{
    // Escape and the title-bar close take the same path as the Close button.
    cmdClose->click();
}
