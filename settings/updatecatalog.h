#pragma once
// What the update server offers: its folder listings (HTML pages as a web
// server generates them, read as XML), walked depth first from the base
// address into the product folders, their version folder "Kelto" and the
// package files in it. No widget here: the version-library dialog shows what
// the walk collected.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QDomElement;
class QNetworkAccessManager;

// Site settings of the update download.
namespace UpdateSettings {
// Base address of the update server ("updateServerUrl"), always ending in
// "/"; empty when the installation has not set it.
QString serverUrl();
// The installed program folder ("programFolder", default "/root/bin-AOI"),
// absolute, without a trailing "/".
QString programFolder();
// PEM text of the public key that signs update packages ("updatePublicKey").
QByteArray publicKeyPem();
} // namespace UpdateSettings

// One body of a listing, split as the server writes its lines.
struct ListingContent {
    QStringList packages;   // package file names, in listing order
    QStringList folders;    // folder names, in listing order
    // Names that would lead out of the listing's folder once the server
    // decodes them ("%2e%2e", "..%2f", "%2fetc", a control character).
    QStringList refused;
};

// Why a listed name may not be fetched: it decodes (percent escapes) to
// "..", holds a path separator or a control character, or is an absolute
// path. Empty when the name is safe.
QString unsafeListingName(const QString &name);

// Splits a body's text at every "/" and every CR LF, keeping empty pieces.
QStringList listingTokens(const QString &text);
// Packages and folders of one body's text. A package is a name that begins
// with "Kelto" or "kelto" and ends in ".gz", ".tar" or ".rar"; a folder is a
// name followed by the blanks of its date column.
ListingContent readListingText(const QString &text);
// The archive ending a package is placed with (".tar.gz", ".gz", ".tar",
// ".rar"), matched at the end of the name; empty for any other name.
QString packageExtension(const QString &name);

// The body elements of one listing page in document order, after every
// "<hr>" is removed; false with the parser's line, column and message in
// error when the page is not well-formed.
bool parseListingPage(const QString &page, QStringList *bodyTexts, QString *error);

// The package files of one product's version folder.
struct PackageList {
    QString product;
    QStringList names;   // button captions
    QStringList urls;    // download address of each name
};

class UpdateCatalog
{
public:
    // Waits for one listing.
    static constexpr int kListingTimeoutMs = 1000;
    // Listings below this depth are not followed (base, product, version).
    static constexpr int kMaxDepth = 4;
    // A server that lists more than this is not walked any further.
    static constexpr int kMaxProductFolders = 64;
    static constexpr int kMaxListingEntries = 256;

    explicit UpdateCatalog(const QString &baseUrl);
    ~UpdateCatalog();

    // Walks everything below the base address.
    void load();

    // The last fetch that succeeded or could not reach the server decides.
    bool listingReachable = true;
    QString baseUrl;
    QString currentUrl;
    QStringList productFolders;
    QList<PackageList> packageLists;

    // The package list of a product; nullptr when it has none.
    const PackageList *packagesOf(const QString &product) const;
    // Download address of a package name (first list holding it); empty
    // when unknown.
    QString urlOf(const QString &name) const;

    void fetchListing(const QString &url, const QString &product, int depth);
    bool parseListing(const QString &page, const QString &product, int depth);
    void walkListing(const QStringList &bodyTexts, const QString &product, int depth);

private:
    QNetworkAccessManager *network = nullptr;
    QSet<QString> visited;
    // Set when a bound was passed: nothing more is fetched.
    bool walkStopped = false;
};
