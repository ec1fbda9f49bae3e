/*
 * Decides whether a package file matches its detached signature, using OpenSSL's digest-verify
 * calls. verifyPackageFile gathers the key from the settings and the signature from the file
 * beside the package, then hands both to verifyPackageSignature, which streams the package through
 * SHA-256. Each path that does not end in a confirmed match returns false.
 */
#include "settings/packagesignature.h"

#include "settings/updatecatalog.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

// Returns the oldest queued error and empties the queue, so that a later failure does not report
// this one; empty when nothing was queued.
QString opensslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code)
        return QString();
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

bool verifyPackageSignature(const QString &packagePath, const QByteArray &signature,
                            const QByteArray &publicKeyPem, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The queue belongs to the thread, and other OpenSSL users may have left entries that would be
    // reported as ours.
    ERR_clear_error();
    if (publicKeyPem.trimmed().isEmpty())
        return fail(QStringLiteral("no public key for update packages is set (site setting updatePublicKey)"));
    if (signature.isEmpty())
        return fail(QStringLiteral("the signature is empty"));

    // The BIO reads the key bytes in place without copying them, so publicKeyPem must outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.constData(), publicKeyPem.size()),
                                                   &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key)
        return fail(QStringLiteral("the public key is not a PEM public key: ") + opensslError());

    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + packagePath + QStringLiteral(": ") + file.errorString());

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return fail(QStringLiteral("the public key cannot verify SHA-256 signatures: ") + opensslError());
    // The package is read in pieces, so its size does not matter for memory: 150000 bytes are
    // hashed as 65536, 65536 and 18928.
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return fail(QStringLiteral("cannot read ") + packagePath + QStringLiteral(": ") + file.errorString());
        if (got == 0)
            break;
        if (EVP_DigestVerifyUpdate(ctx.get(), chunk.constData(), size_t(got)) != 1)
            return fail(QStringLiteral("verification failed: ") + opensslError());
    }
    const int verdict = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                              size_t(signature.size()));
    // Final gives 1 for a match, 0 for a mismatch and possibly a negative value for other errors,
    // so a plain test for non-zero would accept an error as a match.
    if (verdict != 1) {
        // Called only to empty the error queue; the text is dropped.
        opensslError();
        return fail(QStringLiteral("the signature does not match the package"));
    }
    return true;
}

bool verifyPackageFile(const QString &packagePath, QString *error)
{
    const QByteArray key = UpdateSettings::publicKeyPem();
    if (key.isEmpty()) {
        if (error)
            *error = QStringLiteral("no public key for update packages is set (site setting updatePublicKey)");
        return false;
    }
    QFile sig(packagePath + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no signature ") + sig.fileName() + QStringLiteral(": ") + sig.errorString();
        return false;
    }
    // Checked before readAll, so an oversized file is never loaded; exactly 16384 bytes still
    // pass.
    if (sig.size() > kMaxSignatureBytes) {
        if (error)
            *error = QStringLiteral("the signature file is too large: ") + sig.fileName();
        return false;
    }
    return verifyPackageSignature(packagePath, sig.readAll(), key, error);
}
