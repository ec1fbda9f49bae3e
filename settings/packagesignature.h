#pragma once
// Update packages are placed only when their detached signature verifies
// against the installation's public key: a package from the update server or
// from a USB drive is code the next start runs.

#include <QByteArray>
#include <QString>

// Verifies the detached signature (the raw bytes "openssl dgst -sha256 -sign"
// writes) of the file against the PEM public key (RSA or EC, SHA-256). On
// false, error says why.
bool verifyPackageSignature(const QString &packagePath, const QByteArray &signature,
                            const QByteArray &publicKeyPem, QString *error);

// The check for a package file with its signature "<package>.sig" beside it
// and the key of the site setting updatePublicKey; refuses when no key is
// set. For packages taken from a USB drive.
bool verifyPackageFile(const QString &packagePath, QString *error);

// Signatures are small; anything larger is not one.
constexpr qint64 kMaxSignatureBytes = 16 * 1024;
