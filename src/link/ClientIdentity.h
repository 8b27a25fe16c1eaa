#pragma once

#include <QByteArray>
#include <QString>

class QSslCertificate;
class QSslKey;

// This computer's own key and certificate, which it presents to device servers that check their clients (ser2net's
// ssl(clientauth): the certificate's common name is the user, and the certificate sits in the server's
// <authdir>/<user>/allowed_certs). A self-signed certificate on an EC P-256 key, made with OpenSSL's library.
//
// Two files in the data folder: client-key.pem, readable by its owner only (0600), and client-cert.pem. The key
// is never printed, logged, or put in the settings file.
class ClientIdentity
{
public:
    // The identity kept in the given folder; by default the data folder.
    explicit ClientIdentity(QString folder = defaultFolder());

    static QString defaultFolder();
    // What the common name is unless the operator chooses another: the user's login name.
    static QString defaultCommonName();

    QString keyPath() const;
    QString certificatePath() const;

    // Both files are there.
    bool exists() const;
    // Makes a new key and a self-signed certificate for the common name (valid from now for ten years), replacing
    // any there were: both written whole (the key 0600 from the start) beside the old ones, then renamed into
    // place. False with a reason (LinkTexts' form) when the name is empty or too long or the files cannot be
    // written; the old ones then stay.
    bool make(const QString &commonName, QString *error);

    // The certificate in PEM, to copy into the server's allowed_certs; empty when there is none.
    QByteArray certificatePem() const;
    // Its SHA-256 fingerprint (Fingerprint::of) and common name; empty when there is none.
    QString fingerprint() const;
    QString commonName() const;
    // The certificate and key, to present to a server; false when there are none, they cannot be read, or the
    // key is not the certificate's.
    bool load(QSslCertificate *certificate, QSslKey *key) const;
    // Why there are files that load() cannot present (LinkTexts' form); empty when there are none or they load.
    QString trouble() const;

private:
    QString folder_;
};
