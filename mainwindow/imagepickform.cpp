/*
 * Lets the operator choose a source, a camera and a group, and lists the matching picture files. A
 * button press first reaches ImagePickForm_Source, which recolours the buttons and emits a picked
 * signal; ImagePickForm then stores the choice in the panel's fields, passes it on as a change
 * signal and refills the list model from listImages. A press on a list row goes out as
 * imageChange. Templates are looked up by the main screen's camera and group, saved pictures by
 * the panel's own fields, so receivers of the change signals must have acted before the refill.
 */
#include "mainwindow/imagepickform.h"

#include "app/appglobals.h"
#include "app/params/sysparams.h"
#include "app/picturefiles.h"
#include "mainwindow/mainscreenstate.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

imageInfoListModel::imageInfoListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int imageInfoListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : entries.size();
}

QVariant imageInfoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() < 0 || index.row() >= entries.size())
        return QVariant();
    return entries.at(index.row());
}

void imageInfoListModel::setEntries(const QStringList &texts, const QList<int> &numbers)
{
    // The reset makes attached views drop their indexes and read everything again, so both lists
    // must change between the two calls. The numbers run parallel to the texts for templates and
    // are empty for the other sources.
    beginResetModel();
    entries = texts;
    slotNumbers = numbers;
    endResetModel();
}

namespace {

const char kButtonStyle[] =
    "QPushButton{padding-left: 5px;padding-right: 5px;background-origin: content;background-position: left;"
    "background-color: #313131;font-size:16px;text-align: center;color: #FFFFFF;border: 1px solid #707070;}"
    "QPushButton:hover{padding-left: 5px;padding-right: 5px;background-origin: content;background-color: "
    "#F24C3F;font-size:16px;text-align: center;color: #FFFFFF;}"
    "QPushButton:pressed{padding-left: 5px;padding-right: 5px;background-origin: content;background-color: "
    "#F24C3F;font-size:16px;text-align: center;color: #FFFFFF;}"
    "QPushButton[choose = true]{padding-left: 5px;padding-right: 5px;background-origin: content;"
    "background-color: #2687F2;font-size:16px;text-align: center;color: #FFFFFF;}";

// Slot of "template<n>.bmp" as the program writes it; -1 for other names.
int templateSlot(const QString &name)
{
    // Leading zeros are refused and nine digits are the limit, so toInt() cannot overflow:
    // template10.bmp gives 10, template010.bmp gives -1.
    static const QRegularExpression pattern(QStringLiteral("^template(0|[1-9][0-9]{0,8})\\.bmp$"));
    const QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

ImagePickForm_Source::ImagePickForm_Source(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(420);
    sourceCaption = new QLabel(tr("·图片类型"), this);
    cameraCaption = new QLabel(tr("·相机"), this);
    detectCaption = new QLabel(tr("·检测类型"), this);
    sourceGroup = new QButtonGroup(this);
    // clickId finds the groups by these object names, so a rename here must be made there too.
    sourceGroup->setObjectName(QStringLiteral("sourcegroup"));
    cameraGroup = new QButtonGroup(this);
    cameraGroup->setObjectName(QStringLiteral("cameragroup"));
    detectGroup = new QButtonGroup(this);
    detectGroup->setObjectName(QStringLiteral("detectgroup"));

    // The id given here is the number the picked signals carry. The "choose" property selects the
    // blue rule of the style sheet and starts false, so no button is marked until one is clicked.
    const auto add = [this](QButtonGroup *group, int id, const QString &name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setFixedSize(120, 40);
        button->setProperty("choose", false);
        group->addButton(button, id);
    };
    add(sourceGroup, 0, QStringLiteral("source_temp"), tr("模板"));
    add(sourceGroup, 1, QStringLiteral("source_ontime"), tr("实时画面"));
    add(sourceGroup, 2, QStringLiteral("source_last_ng"), tr("最近NG"));
    add(sourceGroup, 3, QStringLiteral("source_record_ok"), tr("OK记录"));
    add(sourceGroup, 4, QStringLiteral("source_record_ng"), tr("NG记录"));
    for (int i = 0; i < g_cameraCount; ++i)
        add(cameraGroup, i, QStringLiteral("camera_btn_%1").arg(i), tr("%1号相机").arg(i + 1));
    // The button for all cameras takes the id after the last camera: with 4 cameras the ids are 0
    // to 3, and 4 means all. This matches the meaning of selectedCamera() in MainScreenState.
    add(cameraGroup, g_cameraCount, QStringLiteral("camera_btn_all"), tr("全部相机"));
    // Missing parameters count as type 0. A type other than 0, 1 or 2 gets no group buttons, and
    // the caption then stands alone.
    const int type = g_liveParams ? g_liveParams->machineType : 0;
    if (type == 1 || type == 2) {
        const QString names[] = {tr("左成品"), tr("左模腔"), tr("右成品"), tr("右模腔")};
        for (int g = 0; g < 4; ++g)
            add(detectGroup, g, QStringLiteral("detect_%1").arg(g), names[g] + tr("检测"));
    } else if (type == 0) {
        add(detectGroup, 0, QStringLiteral("detect_0"), tr("成品检测"));
        add(detectGroup, 1, QStringLiteral("detect_1"), tr("模腔检测"));
    }

    auto *grid = new QGridLayout(this);
    grid->setSpacing(20);
    grid->setContentsMargins(10, 20, 10, 20);
    int row = 0;
    // Puts the caption across three columns and the buttons below it, three to a row. The row
    // count is rounded up: 5 buttons take (5 + 2) / 3 = 2 rows, and an empty group takes none.
    const auto place = [&](QLabel *caption, QButtonGroup *group) {
        grid->addWidget(caption, row++, 0, 1, 3);
        const QList<QAbstractButton *> buttons = group->buttons();
        for (int i = 0; i < buttons.size(); ++i)
            grid->addWidget(buttons[i], row + i / 3, i % 3);
        row += (buttons.size() + 2) / 3;
    };
    place(sourceCaption, sourceGroup);
    place(cameraCaption, cameraGroup);
    place(detectCaption, detectGroup);

    // While this runs, source still holds the previous choice, because ImagePickForm stores the
    // new one in its handler of sourcePicked. The test therefore catches both entering and leaving
    // the live picture (id 1): going from 0 to 1 hides the group buttons, from 1 to 3 shows them
    // again, and from 0 to 3 leaves them alone. Emitting before the test would break the way back.
    connect(sourceGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int id) {
        mark(sourceGroup, id);
        const bool live = id == 1;
        if (live || source == 1) {
            detectCaption->setVisible(!live);
            for (QAbstractButton *b : detectGroup->buttons())
                b->setVisible(!live);
        }
        emit sourcePicked(id);
    });
    connect(cameraGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int id) {
        mark(cameraGroup, id);
        emit cameraPicked(id);
    });
    connect(detectGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this](int id) {
        mark(detectGroup, id);
        emit detectPicked(id);
    });

    setStyleSheet(QStringLiteral("QWidget{background-color:#313131;outline:0px;border:none;}QLabel{color: "
                                 "#2687F2;font-size: 16px;font-family: SimHei}")
                  + QLatin1String(kButtonStyle));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
}

void ImagePickForm_Source::mark(QButtonGroup *group, int id)
{
    for (QAbstractButton *b : group->buttons()) {
        const bool chosen = group->id(b) == id;
        if (b->property("choose").toBool() == chosen)
            continue;
        b->setProperty("choose", chosen);
        // Qt does not evaluate property selectors again when a dynamic property changes; taking
        // the style off and putting it back makes the new colour appear. Buttons whose state stays
        // the same are skipped above.
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
    update();
}

ImagePickForm_Source::Listing ImagePickForm_Source::listImages(int which) const
{
    // The live picture (1) and the latest NG (2) have no files to list, so they give an empty
    // listing, as does an unknown id.
    switch (which) {
    case 0:
        return listTemplates();
    case 3:
        return {listRecordImages(true), {}};
    case 4:
        return {listRecordImages(false), {}};
    default:
        return {};
    }
}

ImagePickForm_Source::Listing ImagePickForm_Source::listTemplates() const
{
    const MainScreenState &state = mainScreenState();
    // Camera and group are counted from zero but named from one: camera 0 with group 1 reads
    // ./cammer12.
    const QDir folder(QStringLiteral("./cammer%1%2").arg(state.selectedCamera() + 1).arg(state.editDetect() + 1));
    QList<QPair<int, QFileInfo>> files;
    // The wildcard also lets through names such as template_old.bmp, which templateSlot then turns
    // down.
    for (const QFileInfo &info : folder.entryInfoList({QStringLiteral("template*.bmp")}, QDir::Files)) {
        const int slot = templateSlot(info.fileName());
        if (slot >= 0)
            files.append({slot, info});
    }
    // In slot order (template10 after template2), so that a row is its slot.
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    Listing listing;
    for (const auto &f : files) {
        listing.entries << f.second.fileName() + QLatin1Char(' ')
                               + f.second.lastModified().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
        // Kept beside the text because slots may have gaps: with only template0 and template2
        // present, row 1 stands for slot 2.
        listing.slotNumbers << f.first;
    }
    return listing;
}

QStringList ImagePickForm_Source::listRecordImages(bool ok) const
{
    // For example camera 0, group 1 and ok false read ./alarmimage/camera1/detect2/NG.
    const QDir folder(QStringLiteral("./alarmimage/camera%1/detect%2/%3")
                          .arg(camera + 1)
                          .arg(detect + 1)
                          .arg(ok ? QStringLiteral("OK") : QStringLiteral("NG")));
    QStringList names;
    for (const QFileInfo &file : picturesNewestFirst(folder.absolutePath()))
        names << file.fileName();
    return names;
}

ImagePickForm_List::ImagePickForm_List(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(420);
    model = new imageInfoListModel(this);
    listView = new QListView(this);
    listView->setObjectName(QStringLiteral("imageInfoListView"));
    listView->setFixedWidth(400);
    listView->setModel(model);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 20, 10, 20);
    layout->addWidget(listView);
    setStyleSheet(QStringLiteral("QWidget{background-color:#313131;outline:0px;border:none;}"
                                 "QListView{background-color: #1E1E1E;color: white;font-size: 16px;}"
                                 "QListView::item{height: 40px;padding-left: 20px;}"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
}

ImagePickForm::ImagePickForm(int mainWindowHeight)
    : QWidget(nullptr)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sourcePanel = new ImagePickForm_Source(this);
    listPanel = new ImagePickForm_List(this);
    layout->addWidget(sourcePanel, 0, Qt::AlignTop);
    layout->addWidget(listPanel);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The lower limit of 100 keeps the window usable when a very small main window height is
    // passed; 1080 gives 1020.
    setFixedSize(420, std::max(100, mainWindowHeight - 60));

    // The signal goes out before the list is refilled: the panel has taken
    // over the new camera or group when the templates are read.
    connect(sourcePanel, &ImagePickForm_Source::sourcePicked, this, [this](int id) {
        // Read before source is overwritten below, since the list must come back only when the
        // live picture is left.
        const bool wasLive = sourcePanel->source == 1;
        if (id == 1)
            listPanel->hide();
        else if (wasLive)
            listPanel->show();
        sourcePanel->source = id;
        emit sourceChange(id);
        refillList();
    });
    connect(sourcePanel, &ImagePickForm_Source::cameraPicked, this, [this](int id) {
        sourcePanel->camera = id;
        emit cameraChange(id);
        refillList();
    });
    connect(sourcePanel, &ImagePickForm_Source::detectPicked, this, [this](int id) {
        sourcePanel->detect = id;
        emit detectChange(id);
        refillList();
    });
    connect(listPanel->listView, &QListView::clicked, this, [this](const QModelIndex &index) {
        const int row = index.row();
        const QList<int> &numbers = listPanel->model->slotNumbers;
        // With templates the row is translated into its slot; for saved pictures, which carry no
        // slot numbers, the row itself goes out.
        emit imageChange(sourcePanel->source == 0 && row >= 0 && row < numbers.size() ? numbers[row] : row);
    });
}

void ImagePickForm::refillList()
{
    imageInfoListModel *model = listPanel->model;
    const ImagePickForm_Source::Listing listing = sourcePanel->listImages(sourcePanel->source);
    model->setEntries(listing.entries, listing.slotNumbers);
    listPanel->listView->update();
    listPanel->update();
}

void ImagePickForm::clickId(const char *groupName, int id)
{
    // Works because the groups are children of the source panel.
    auto *group = sourcePanel->findChild<QButtonGroup *>(QLatin1String(groupName));
    // Ids run from 0 without gaps, so the number of buttons bounds them; with 4 cameras the camera
    // group has 5 buttons and accepts 0 to 4.
    if (!group || id < 0 || id >= group->buttons().size())
        return;
    if (QAbstractButton *b = group->button(id))
        b->click();
}

void ImagePickForm::setSource(int id) { clickId("sourcegroup", id); }
void ImagePickForm::setCamera(int id) { clickId("cameragroup", id); }
void ImagePickForm::setDetect(int id) { clickId("detectgroup", id); }
