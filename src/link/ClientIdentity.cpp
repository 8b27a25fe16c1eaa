/*
 * Creates and loads this computer's TLS client identity: a P-256 key and a self-signed client
 * certificate, stored as client-key.pem and client-cert.pem in one folder. make checks the common
 * name, builds both in memory, writes each to a ".next" file, and renames them into place, key
 * first. While it does so, a hard link keeps the old key so it can be restored. load and trouble
 * check that the stored key belongs to the stored certificate. Private key bytes are wiped with
 * OPENSSL_cleanse after each use.
 */
#include "ClientIdentity.h"

#include "Fingerprint.h"
#include "common/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// Ten years of 365 days: 315,360,000 seconds, without leap days.
constexpr long ValidSeconds = 10L * 365 * 24 * 60 * 60;
// X.509's upper bound for a common name.
constexpr int CommonNameLimit = 64;

// Adapts an OpenSSL free function to std::unique_ptr, so that each alias below releases its object
// with the matching call.
template <auto Free>
struct Deleter
{
    template <typename T>
    void operator()(T *p) const
    {
        Free(p);
    }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

// Points into the BIO's buffer; the QByteArray copies those bytes, so the result outlives the BIO.
QByteArray contents(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, so that the "hash" subject key
    // identifier is computed from its own public key.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// A self-signed certificate for the key: a client's, which a server trusts because it holds this very certificate.
// No key usage: with one, it would have to allow signing certificates for OpenSSL to take it as self-signed.
Certificate selfSigned(EVP_PKEY *key, const QByteArray &commonName)
{
    Certificate certificate(X509_new());
    unsigned char serial[16];
    if (!certificate || RAND_bytes(serial, sizeof serial) != 1)
        return nullptr;
    // Clearing the top bit of the first of the big-endian bytes keeps the 128-bit serial positive
    // as an ASN.1 INTEGER.
    serial[0] &= 0x7f; // a positive number
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    X509_NAME *name = X509_get_subject_name(certificate.get());
    // Each step runs only if the ones before it succeeded. The issuer name is the subject name
    // just set, and the certificate is signed with its own key, which makes it self-signed.
    const bool made = serialSet && X509_set_version(certificate.get(), X509_VERSION_3)
                      && X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0)
                      && X509_gmtime_adj(X509_getm_notAfter(certificate.get()), ValidSeconds)
                      && X509_set_pubkey(certificate.get(), key)
                      && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                                    reinterpret_cast<const unsigned char *>(commonName.constData()),
                                                    int(commonName.size()), -1, 0)
                      && X509_set_issuer_name(certificate.get(), name)
                      && addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE")
                      && addExtension(certificate.get(), NID_ext_key_usage, "clientAuth")
                      && addExtension(certificate.get(), NID_subject_key_identifier, "hash")
                      && X509_sign(certificate.get(), key, EVP_sha256()) > 0;
    return made ? std::move(certificate) : nullptr;
}

// Writes a new file with the mode it has from the moment it exists (the key's owner's alone), to disk.
bool writeNew(const QString &path, const QByteArray &bytes, mode_t mode)
{
    // Removing any leftover first lets O_EXCL create the file anew, with `mode` from its first
    // moment rather than inheriting an old file's mode.
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    // Loops over partial writes; an error or a zero-byte write stops the loop, and `ok` is then
    // false.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    // A file that was not written whole and synced is removed, so no partial key or certificate is
    // left behind.
    if (::close(fd) != 0 || !ok) {
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool move(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QByteArray readSecret(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the key in PEM is the one the certificate in PEM was made for.
bool belong(const QByteArray &keyPem, const QByteArray &certificatePem)
{
    // Both BIOs read straight from the QByteArrays, which must outlive them within this function.
    const Bio keyBio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
    const Bio certificateBio(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
    const Key key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr) : nullptr);
    const Certificate certificate(certificateBio ? PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr)
                                                 : nullptr);
    // True only if both parse and the certificate's public key matches the private key.
    return key && certificate && X509_check_private_key(certificate.get(), key.get()) == 1;
}

QSslCertificate readCertificate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

} // namespace

ClientIdentity::ClientIdentity(QString folder) : folder_(std::move(folder)) {}

QString ClientIdentity::defaultFolder()
{
    return DataFolder::path();
}

QString ClientIdentity::defaultCommonName()
{
    const passwd *user = ::getpwuid(::geteuid());
    // Falls back to the USER environment variable when the effective id has no password entry.
    return user ? QString::fromLocal8Bit(user->pw_name) : qEnvironmentVariable("USER");
}

QString ClientIdentity::keyPath() const
{
    return QDir(folder_).filePath(QStringLiteral("client-key.pem"));
}

QString ClientIdentity::certificatePath() const
{
    return QDir(folder_).filePath(QStringLiteral("client-cert.pem"));
}

bool ClientIdentity::exists() const
{
    return QFile::exists(keyPath()) && QFile::exists(certificatePath());
}

bool ClientIdentity::make(const QString &commonName, QString *error)
{
    const QString name = commonName.trimmed();
    // The name is a folder's name on the server (<authdir>/<name>/allowed_certs).
    const bool usable =
        !name.isEmpty() && name.size() <= CommonNameLimit && name != u"." && name != u".." && !name.contains(u'/')
        && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (!usable) {
        *error = QStringLiteral("a common name must be 1 to %1 characters, without \"/\", and not \".\" or \"..\"")
                     .arg(CommonNameLimit);
        return false;
    }
    const Key key(EVP_EC_gen("P-256"));
    const Certificate certificate = key ? selfSigned(key.get(), name.toUtf8()) : nullptr;
    const Bio keyBio(BIO_new(BIO_s_mem()));
    const Bio certificateBio(BIO_new(BIO_s_mem()));
    // The key is written in PEM without a cipher, so the file's 0600 mode is its only protection.
    if (!certificate || !keyBio || !certificateBio
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || PEM_write_bio_X509(certificateBio.get(), certificate.get()) != 1) {
        *error = QStringLiteral("OpenSSL could not make the key and certificate");
        return false;
    }
    // This copy holds the private key and is cleansed on every path after this point.
    QByteArray keyPem = contents(keyBio.get());
    if (!QDir().mkpath(folder_)) {
        OPENSSL_cleanse(keyPem.data(), size_t(keyPem.size()));
        *error = QStringLiteral("the folder %1 cannot be made").arg(folder_);
        return false;
    }
    // Both new files are written whole beside the old ones, then renamed into place, the key first. The old key
    // is kept under a second name until the certificate is in place, so that a failed rename of the certificate
    // puts it back; after a crash between the two renames, load() finds a pair that does not belong together.
    const QString nextKey = keyPath() + QStringLiteral(".next");
    const QString nextCertificate = certificatePath() + QStringLiteral(".next");
    const QString previousKey = keyPath() + QStringLiteral(".previous");
    // Only the owner may read the new key file.
    const bool keyWritten = writeNew(nextKey, keyPem, 0600);
    OPENSSL_cleanse(keyPem.data(), size_t(keyPem.size()));
    // Checked before anything is renamed: it decides whether the old key is kept and later
    // restored.
    const bool hadKey = QFile::exists(keyPath());
    QFile::remove(previousKey);
    // The hard link gives the old key a second name, so that renaming the new key over keyPath()
    // still leaves the old key on disk. Each step runs only if the ones before it succeeded.
    bool written =
        keyWritten && writeNew(nextCertificate, contents(certificateBio.get()), 0644)
        && (!hadKey
            || ::link(QFile::encodeName(keyPath()).constData(), QFile::encodeName(previousKey).constData()) == 0)
        && move(nextKey, keyPath());
    // If the certificate cannot be renamed into place, the old key is restored, or the new key is
    // removed if there was none before, so the key never pairs with the wrong certificate.
    if (written && !move(nextCertificate, certificatePath())) {
        written = false;
        if (hadKey)
            move(previousKey, keyPath());
        else
            QFile::remove(keyPath());
    }
    // Removes whatever the failed or finished steps left behind; after success the ".next" files
    // were already renamed, so these removals do nothing.
    QFile::remove(nextKey);
    QFile::remove(nextCertificate);
    QFile::remove(previousKey);
    if (!written) {
        *error = QStringLiteral("the key and certificate cannot be written in %1").arg(folder_);
        return false;
    }
    return true;
}

QByteArray ClientIdentity::certificatePem() const
{
    return readCertificate(certificatePath()).toPem();
}

QString ClientIdentity::fingerprint() const
{
    const QSslCertificate certificate = readCertificate(certificatePath());
    // Empty when the certificate file is missing or unreadable.
    return certificate.isNull() ? QString() : Fingerprint::of(certificate);
}

QString ClientIdentity::commonName() const
{
    const QStringList names = readCertificate(certificatePath()).subjectInfo(QSslCertificate::CommonName);
    return names.isEmpty() ? QString() : names.first();
}

bool ClientIdentity::load(QSslCertificate *certificate, QSslKey *key) const
{
    if (!exists())
        return false;
    // Empty if the file cannot be read, which makes both the QSslKey and the pairing check fail.
    QByteArray pem = readSecret(keyPath());
    *key = QSslKey(pem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    *certificate = readCertificate(certificatePath());
    // The certificate's PEM is taken from the parsed certificate, so a file that does not parse
    // yields no pair.
    const bool pair = belong(pem, certificate->toPem());
    OPENSSL_cleanse(pem.data(), size_t(pem.size()));
    return pair && !key->isNull() && !certificate->isNull();
}

QString ClientIdentity::trouble() const
{
    // Having no identity at all is not reported as a problem; only an unusable pair is.
    if (!exists())
        return {};
    QSslCertificate certificate;
    QSslKey key;
    if (load(&certificate, &key))
        return {};
    return QStringLiteral("this computer's key (%1) does not belong to its certificate (%2) or cannot be read: "
                          "make a new key and certificate in Modem > Ports, and put the certificate in the server's "
                          "allowed_certs")
        .arg(keyPath(), certificatePath());
}
