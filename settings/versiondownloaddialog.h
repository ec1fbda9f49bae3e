#pragma once
// The version library: packages on the plant's update server, one column per
// product, seven package buttons per page. A click asks, downloads, backs up
// and places the package (PackageInstaller); the listing walk is
// UpdateCatalog's.

#include "settings/packageinstaller.h"
#include "settings/updatecatalog.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractButton;
class QButtonGroup;
class QPushButton;

// Frameless notice or question of the version library: kind 0 notice
// without buttons, 1 notice with an OK button, 2 YES/NO question. exec()
// returns 1 for the first button, 0 for the second.
class v_SelectBox : public QDialog
{
    Q_OBJECT
public:
    v_SelectBox(int x, int y, QWidget *parent, int kind);

    QString message;
    int kind = 0;
    QPushButton *firstButton = nullptr;
    QPushButton *secondButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeButtons();
    int boxX = 0;
    int boxY = 0;
};

class VersionDownloadDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kButtonsPerPage = 7;

    // Reads the listings of the update server of the site settings (the
    // whole walk runs here, before the dialog is shown).
    explicit VersionDownloadDialog(QWidget *parent = nullptr);
    // The same with another server and program folder (tests, the viewer).
    VersionDownloadDialog(const QString &baseUrl, const QString &programFolder, const QByteArray &publicKeyPem,
                          QWidget *parent = nullptr);
    ~VersionDownloadDialog() override;

    // What the openers show instead of the dialog when the listing was not
    // reachable: "网络异常无法访问".
    static QString unreachableText();

    bool listingReachable = true;
    QString currentUrl;
    QVector<QButtonGroup *> packageGroups;
    QVector<QString> columnTitles;
    QVector<int> currentPage;
    QVector<int> pageCount;
    QVector<QString> productFolders;
    QList<PackageList> packageLists;
    QButtonGroup *prevPageGroup = nullptr;
    QButtonGroup *nextPageGroup = nullptr;
    QPushButton *exitButton = nullptr;

    void showPage(int column);
    void hidePage(int column);
    void setPackageButtonsEnabled(bool enabled);
    void confirmDownload(QAbstractButton *button);
    bool downloadPackage(const QString &name);

    // The outcome of the last download (tests, the log).
    DownloadOutcome lastOutcome;

public slots:
    void slotToLastPage(int column);
    void slotToNextPage(int column);
    virtual void acceptDialog();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    UpdateCatalog catalog;
    PackageInstaller installer;
};
