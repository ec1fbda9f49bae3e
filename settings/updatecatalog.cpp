/*
 * Reads the update server's folder listings and collects the packages offered for each product.
 * UpdateCatalog::load starts at the base address; fetchListing gets one page, parseListing
 * extracts its body text, and walkListing records packages or calls fetchListing again for
 * subfolders. The recursion shares visited, walkStopped and currentUrl, and is bounded by depth,
 * entry and product limits. Requests wait in a local event loop, so load returns only when the
 * walk is over, with events still being handled meanwhile. The free functions hold the text rules
 * and need no network.
 */
#include "settings/updatecatalog.h"

#include "app/sitesettings.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace UpdateSettings {

// Ends in a slash unless empty, so folder names can be appended directly. Empty means no server is
// set, and load() then stops at once.
QString serverUrl()
{
    QString url = SiteSettings::instance().stringValue(QStringLiteral("updateServerUrl"), QString()).trimmed();
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

// A relative setting is resolved against the current directory, and "." and ".." parts are
// removed.
QString programFolder()
{
    const QString folder =
        SiteSettings::instance().stringValue(QStringLiteral("programFolder"), QStringLiteral("/root/bin-AOI"));
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Empty when the setting is missing; surrounding blanks and line breaks are trimmed.
QByteArray publicKeyPem()
{
    return SiteSettings::instance().stringValue(QStringLiteral("updatePublicKey"), QString()).trimmed().toUtf8();
}

} // namespace UpdateSettings

namespace {

// The order matters: ".tar.gz" stands before ".gz", or "a.tar.gz" would be reported as ".gz".
const char *const kSuffixes[] = {".tar.gz", ".gz", ".tar", ".rar"};

// Accepts just these two spellings; an all-capital name does not match.
bool startsWithKelto(const QString &name)
{
    return name.startsWith(QLatin1String("Kelto")) || name.startsWith(QLatin1String("kelto"));
}

// The file name at the start of a listing line: up to its date column.
QString leadingName(const QString &token)
{
    // "abc.tar.gz  date  size" gives "abc.tar.gz"; a token that begins with a blank gives an empty
    // name.
    int end = 0;
    while (end < token.size() && !token.at(end).isSpace())
        ++end;
    return token.left(end);
}

} // namespace

// Splitting at the slash parts a folder name from its date column. "../", a line break and "abc/
// date" with a line break become "..", "", "abc", "  date" and "". A file line has no slash after
// its name and stays whole.
QStringList listingTokens(const QString &text)
{
    QStringList tokens;
    for (const QString &piece : text.split(QLatin1Char('/')))
        tokens << piece.split(QStringLiteral("\r\n"));
    return tokens;
}

QString packageExtension(const QString &name)
{
    for (const char *suffix : kSuffixes) {
        const QLatin1String s(suffix);
        // The name must be longer than the suffix, so a bare ".gz" is no package.
        if (name.size() > s.size() && name.endsWith(s))
            return s;
    }
    return QString();
}

// Returns the reason for refusing a name, worded to follow "refused, it" in the log, or an empty
// string when no rule objects.
QString unsafeListingName(const QString &name)
{
    // The checks run on the decoded form, because "%2e%2e" and "a%2Fb" hide ".." and a separator
    // until they are decoded.
    const QString decoded = QUrl::fromPercentEncoding(name.toUtf8());
    if (decoded == QLatin1String("..") || decoded == QLatin1String("."))
        return QStringLiteral("decodes to \"%1\"").arg(decoded);
    for (const QChar ch : decoded) {
        if (ch.category() == QChar::Other_Control)
            return QStringLiteral("holds a control character");
    }
    if (decoded.contains(QLatin1Char('/')) || decoded.contains(QLatin1Char('\\')))
        return QStringLiteral("holds a path separator");
    // The colon test catches drive forms such as "C:abc", which isAbsolutePath need not report on
    // every platform.
    if (QDir::isAbsolutePath(decoded) || (decoded.size() >= 2 && decoded.at(1) == QLatin1Char(':')))
        return QStringLiteral("is an absolute path");
    return QString();
}

// Makes two passes over the same tokens, first for packages, then for folders. Fewer than two
// tokens give an empty result. The last token is not examined in either pass; when the text ends
// in a line break it is the empty piece after it.
ListingContent readListingText(const QString &text)
{
    ListingContent content;
    const QStringList t = listingTokens(text);
    const int n = t.size();
    if (n < 2)
        return content;
    for (int i = 0; i <= n - 2; ++i) {
        const QString name = leadingName(t.at(i));
        if (startsWithKelto(name) && !packageExtension(name).isEmpty()) {
            if (unsafeListingName(name).isEmpty())
                content.packages << name;
            else
                content.refused << name;
        }
    }
    // A token that begins with a blank or tab is the column text after a folder's slash, so the
    // folder's name is the token before it: "abc", "  date" yields abc.
    for (int k = 1; k <= n - 2; ++k) {
        const QString &next = t.at(k);
        if (next.isEmpty() || (next.at(0) != QLatin1Char(' ') && next.at(0) != QLatin1Char('\t')))
            continue;
        const QString &name = t.at(k - 1);
        // "../" (every listing's parent link) and empty pieces would lead
        // back up or to the same listing.
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            continue;
        if (unsafeListingName(name).isEmpty())
            content.folders << name;
        else
            content.refused << name;
    }
    return content;
}

// Appends one text per body element directly under the root, with nested tags dropped. On a parse
// error bodyTexts is left as it was; error may be null, bodyTexts may not.
bool parseListingPage(const QString &page, QStringList *bodyTexts, QString *error)
{
    QString text = page;
    // An unclosed <hr> is not well-formed XML and would make the whole page fail to parse.
    text.remove(QStringLiteral("<hr>"));
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(text, false, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("Error: Parse error at line ") + QString::number(line) + QStringLiteral(", ")
                + QStringLiteral("column ") + QString::number(column) + QStringLiteral(": ") + message;
        return false;
    }
    const QDomElement root = doc.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("body"))
            *bodyTexts << e.text();
    }
    return true;
}

// The base should end in a slash, as serverUrl() provides, since names are appended to it
// unchanged.
UpdateCatalog::UpdateCatalog(const QString &base)
    : baseUrl(base)
    , currentUrl(base)
{
}

UpdateCatalog::~UpdateCatalog()
{
    // The manager is created at the first fetch; deleting it while still null does nothing.
    delete network;
}

void UpdateCatalog::load()
{
    listingReachable = true;
    walkStopped = false;
    if (baseUrl.isEmpty()) {
        qInfo() << "update server: no address set (site setting updateServerUrl)";
        listingReachable = false;
        return;
    }
    // The walk starts at depth 0 with no product, which is why packages lying directly in the base
    // listing are ignored.
    fetchListing(baseUrl, QString(), 0);
}

// The result points into packageLists, so do not keep it across a change to that list. Null means
// the product has no packages recorded.
const PackageList *UpdateCatalog::packagesOf(const QString &product) const
{
    for (const PackageList &list : packageLists) {
        if (list.product == product)
            return &list;
    }
    return nullptr;
}

// names and urls run in parallel, so the index in one serves the other. If two products offer the
// same name, the first list wins.
QString UpdateCatalog::urlOf(const QString &name) const
{
    for (const PackageList &list : packageLists) {
        const int i = list.names.indexOf(name);
        if (i >= 0)
            return list.urls.at(i);
    }
    return QString();
}

void UpdateCatalog::fetchListing(const QString &url, const QString &product, int depth)
{
    // A listing that leads back to one already read would walk for ever.
    if (walkStopped || depth >= kMaxDepth || visited.contains(url))
        return;
    // Marked before the request, so an address that fails is not tried again during the walk
    // either.
    visited.insert(url);
    if (!network)
        network = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(url)};
    // Redirects are not followed, so the walk stays on addresses built from the base.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network->get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(kListingTimeoutMs);
    // A reply that had already finished would never quit the loop, and the wait would last until
    // the timer fired.
    if (!reply->isFinished())
        loop.exec();
    // Ends only this branch: the caller goes on with its next folder. The reply is aborted before
    // it is handed to deleteLater.
    if (!reply->isFinished()) {
        qInfo() << "error";
        qInfo().noquote() << "update server: no answer within" << kListingTimeoutMs << "ms from" << url;
        listingReachable = false;
        reply->abort();
        reply->deleteLater();
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        qInfo().noquote() << "update server:" << url << reply->errorString();
        // Nobody listening there is as unreachable as a silent server.
        if (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError)
            listingReachable = false;
        reply->deleteLater();
        return;
    }
    listingReachable = true;
    const QString page = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    // Set only after a successful answer; walkListing takes it as the address of the listing in
    // hand.
    currentUrl = url;
    parseListing(page, product, depth);
}

// A page that does not parse is logged and skipped; the rest of the walk goes on.
bool UpdateCatalog::parseListing(const QString &page, const QString &product, int depth)
{
    QStringList bodies;
    QString error;
    if (!parseListingPage(page, &bodies, &error)) {
        qInfo().noquote() << error;
        return false;
    }
    walkListing(bodies, product, depth);
    return true;
}

void UpdateCatalog::walkListing(const QStringList &bodyTexts, const QString &product, int depth)
{
    // The walk below changes currentUrl; the folders of this listing lie
    // under the address it was read from.
    const QString here = currentUrl;
    for (const QString &text : bodyTexts) {
        if (walkStopped)
            return;
        ListingContent content = readListingText(text);
        for (const QString &name : qAsConst(content.refused))
            qInfo().noquote() << "update server: name" << name << "at" << here << "refused, it"
                              << unsafeListingName(name);
        // Refused names do not count here. Past the limit the first packages are kept and the
        // folders dropped, and walkStopped ends the callers' loops as well.
        if (content.packages.size() + content.folders.size() > kMaxListingEntries) {
            qInfo().noquote() << "update server: more than" << kMaxListingEntries << "entries at" << here
                              << "- the first are kept, the walk stops here";
            walkStopped = true;
            content.packages = content.packages.mid(0, kMaxListingEntries);
            content.folders.clear();
        }
        // A listing with packages is a leaf: its folders and any further body texts are not looked
        // at.
        if (!content.packages.isEmpty()) {
            if (product.isEmpty()) {
                qInfo().noquote() << "update server: packages outside a product folder ignored at" << here;
                return;
            }
            if (packagesOf(product)) {
                qInfo().noquote() << "update server: second package list of" << product << "ignored at" << here;
                return;
            }
            PackageList list;
            list.product = product;
            for (const QString &name : content.packages) {
                list.names << name;
                // Appended in step with names, as urlOf relies on equal indexes.
                list.urls << here + name;
            }
            packageLists << list;
            return;
        }
        for (const QString &name : qAsConst(content.folders)) {
            if (walkStopped)
                return;
            // A name without a capital V, other than the fixed one, counts as a product. It is
            // fetched from the base address, whatever listing it was found in, and only the first
            // time it is seen.
            if (!name.contains(QLatin1Char('V')) && name != QLatin1String("Kelto")) {
                if (!productFolders.contains(name)) {
                    if (productFolders.size() >= kMaxProductFolders) {
                        qInfo().noquote() << "update server: more than" << kMaxProductFolders << "product folders at"
                                          << here << "- the walk stops here";
                        walkStopped = true;
                        return;
                    }
                    productFolders << name;
                    fetchListing(baseUrl + name + QLatin1Char('/'), name, depth + 1);
                }
            }
            // The fixed folder is entered below the current listing and keeps the product. For a
            // product abc the base is read at depth 0, abc at 1 and this folder at 2, and packages
            // found there are filed under abc.
            if (name == QLatin1String("Kelto"))
                fetchListing(here + name + QLatin1Char('/'), product, depth + 1);
        }
    }
}
