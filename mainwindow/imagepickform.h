#pragma once
// The image picker: a narrow top-level window at the left screen edge,
// opened from the picture-information title in NG review and area
// adjusting. Its upper part picks the picture source, the camera and the
// group; its lower part lists the templates or the saved pictures of the
// choice. Every pick goes out as a signal to the region editing panel.

#include <QAbstractListModel>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QListView;

class imageInfoListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit imageInfoListModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setEntries(const QStringList &texts, const QList<int> &numbers);

    QStringList entries;
    // Template slot of each row (template source), -1 for other rows.
    QList<int> slotNumbers;
};

class ImagePickForm_Source : public QWidget
{
    Q_OBJECT
public:
    explicit ImagePickForm_Source(QWidget *parent = nullptr);

    struct Listing {
        QStringList entries;
        QList<int> slotNumbers;
    };
    Listing listImages(int source) const;
    // "template<n>.bmp" of the selected camera and edited group, in slot
    // order, each with its modification time.
    Listing listTemplates() const;
    // The saved OK or NG pictures of the picked camera and group, newest
    // first.
    QStringList listRecordImages(bool ok) const;

    QLabel *sourceCaption = nullptr;
    QLabel *cameraCaption = nullptr;
    QLabel *detectCaption = nullptr;
    int source = 0;
    int camera = 0;
    int detect = 0;
    QButtonGroup *sourceGroup = nullptr;
    QButtonGroup *cameraGroup = nullptr;
    QButtonGroup *detectGroup = nullptr;

signals:
    void sourcePicked(int id);
    void cameraPicked(int id);
    void detectPicked(int id);

private:
    void mark(QButtonGroup *group, int id);
};

class ImagePickForm_List : public QWidget
{
    Q_OBJECT
public:
    explicit ImagePickForm_List(QWidget *parent = nullptr);

    QListView *listView = nullptr;
    imageInfoListModel *model = nullptr;
};

class ImagePickForm : public QWidget
{
    Q_OBJECT
public:
    // Window height: the main window's height less the title's 60 pixels.
    explicit ImagePickForm(int mainWindowHeight = 1080);

    // Click the button with that id as a finger would; ids without a button
    // are ignored.
    void setSource(int id);
    void setCamera(int id);
    void setDetect(int id);
    // The list of the current source again.
    void refillList();

    ImagePickForm_Source *sourcePanel = nullptr;
    ImagePickForm_List *listPanel = nullptr;

signals:
    void sourceChange(int id);
    void cameraChange(int id);
    void detectChange(int id);
    // The template slot of the pressed row with the template source, else
    // the row number.
    void imageChange(int id);

private:
    void clickId(const char *groupName, int id);
};
