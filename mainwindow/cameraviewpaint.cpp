// Painting of the camera view: the picture of the chosen source, scaled to
// the widget with the aspect ratio ignored and without smoothing (the view is
// repainted after every live frame), with the regions of the group, their
// values and limits over it and, in NG review, the failing pixels flashing.
// The frame is sampled at the view's own pixels before anything is converted
// (ViewCanvas), and only when it or the geometry changed; the pixel marks go
// onto that sample, each view pixel marked when the frame pixel it shows is.

#include "mainwindow/cammerwidget.h"

#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "inspection/regionchecks.h"
#include "inspection/roishapes.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/drawroiwidget.h"

#include "app/messagetable.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

void CammerWidget::fillCanvas(bool zoomed)
{
    if (pixelCount <= 0 || displayFrame.size() < size_t(frameBytes)) {
        // Nothing to show, and no picture of an earlier paint.
        screenCanvas.prepare(nullptr, QSize(), false, 0, size());
        return;
    }
    double factor = 1.0;
    QPointF offset;
    if (zoomed && m_editSession) {
        factor = m_editSession->zoomFactor();
        offset = m_editSession->zoomOffset();
    }
    const DisplayFrame &frame = displayFrame;
    screenCanvas.prepare(frame.data(), QSize(imageWidth, imageHeight), colorOutput, frame.version(), size(), factor,
                         offset);
}

void CammerWidget::paintContent(QPainter &painter)
{
    // What is shown (the cycle's show mode and group) is asked of the window's cycle.
    const MoJuWizard *window = g_mainWindow;
    const RegionEditSession *session = m_editSession;
    const bool templateSource = imageSource() == RegionEditSession::TemplateSource;
    // NG review opens no editing panel here, so the review's picture is the
    // live one whether or not a source was chosen.
    const bool liveSource = !session || session->showsLive();
    const CammerSingleton *set = templateSource ? editSingleton : liveSingleton;
    const int group = templateSource && session ? qBound(0, session->editDetect(), 7)
                      : window                 ? qBound(0, window->cycle()->currentDetect(), 7)
                                               : 0;
    const ShowMode showMode = window ? window->cycle()->showMode() : ShowMonitoring;

    // 1. The camera shown alone follows the session's zoom.
    const bool zoomed = shownAlone();

    // 2, 3. The frame; in NG review the failing pixels flash red.
    fillCanvas(zoomed);
    if (showMode == ShowNgReview && liveSource && blinkState == 1 && set)
        markFailingPixels(*set, group);
    // 4, 5. Ignored and previewed pixels while editing.
    if (templateSource && set)
        markEditingPixels(*set, group);

    // 6. Sampled at the view's pixels, with the zoom: drawn 1:1.
    painter.drawImage(screenCanvas.origin(), screenCanvas.picture());

    painter.save();
    if (zoomed) {
        painter.translate(session->zoomOffset());
        painter.scale(session->zoomFactor(), session->zoomFactor());
    }

    // 7. The regions of the group with their values and limits.
    const SysParams *p = g_liveParams;
    const bool overlay = showMode == ShowResult || (showMode == ShowMonitoring && p && p->liveShowRoi) || templateSource
                         || (showMode == ShowNgReview && liveSource);
    if (overlay && set)
        drawRegionOverlay(painter, *set, group, showMode, templateSource);

    // 8. The shape being drawn.
    if (templateSource && editState == 1)
        drawShapeInProgress(painter);

    painter.restore();

    if (templateSource)
        drawLegend(painter);
}

void CammerWidget::markEditingPixels(const CammerSingleton &set, int group)
{
    const QRect image(0, 0, imageWidth, imageHeight);
    auto paintCyan = [&](const QRect &rect, const std::vector<uint8_t> &mask) {
        if (mask.size() < size_t(pixelCount))
            return;
        screenCanvas.mark(rect.normalized().intersected(image), mask.data(), 0xFF00FFFFu);
    };
    const int count = qBound(0, set.regionCount[group], CammerSingleton::kRegionsPerGroup);
    for (int i = 0; i < count && i < set.shapes[group].size(); ++i)
        if (set.shapes[group][i])
            paintCyan(set.shapes[group][i]->rect(), ignoreMasks[group]);
    const ROIInterface *selected = findSelectedRoi();
    if (previewShown && selected)
        paintCyan(selected->rect(), resultMask);
}

void CammerWidget::drawSizeHints(QPainter &painter, const CammerSingleton &set, int G, const ROIInterface &shape)
{
    const SysParams *p = g_liveParams;
    if (!p || !RegionChecks::regionCheck(set.funcType[G]).commonSizes)
        return;
    const bool details = p->showAlgorithmDetails != 0;
    const int s1 = details ? set.paramA[G] : p->filterSize;
    const int s2 = int(std::sqrt(double(std::max(0, details ? set.upperLimit[G] : p->alarmArea))));
    const QRect r = shape.rect();
    const int cx = r.x() + r.width() / 2, cy = r.y() + r.height() / 2, quarter = r.width() / 4;
    const int y = int(float(cy) * scaleY);
    const int x1 = int(float(cx - quarter) * scaleX), x2 = int(float(cx + quarter) * scaleX);
    painter.fillRect(QRect(x1 - s1 / 2, y - s1 / 2, s1, s1), QColor(Qt::blue));
    painter.fillRect(QRect(x2 - s2 / 2, y - s2 / 2, s2, s2), QColor(QStringLiteral("#E9967A")));
}

void CammerWidget::drawShapeInProgress(QPainter &painter)
{
    const RegionEditSession::DrawTool tool = drawTool();
    if ((tool == RegionEditSession::Rectangle || tool == RegionEditSession::Circle) && newShape) {
        painter.setPen(QPen(Qt::magenta));
        newShape->drawScaled(painter, scaleX, scaleY);
    } else if (tool == RegionEditSession::Polygon) {
        painter.setPen(QPen(Qt::magenta, 2));
        for (int i = 1; i < polygonCount; ++i) {
            const QPoint a = polygonPoints[size_t(i - 1)], b = polygonPoints[size_t(i)];
            painter.drawLine(int(a.x() * scaleX), int(a.y() * scaleY), int(b.x() * scaleX), int(b.y() * scaleY));
        }
        if (polygonCount > 0) {
            const QPoint first = polygonPoints[0];
            painter.setPen(QPen(Qt::cyan, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPoint(int(first.x() * scaleX), int(first.y() * scaleY)), 5, 5);
        }
    }
}

void CammerWidget::drawLegend(QPainter &painter)
{
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(30);
    painter.setFont(font);
    const int h = height();
    const QColor salmon(QStringLiteral("#E9967A"));
    const QString filter = QStringLiteral("%1 :").arg(messageText(MSG_FILTER_SIZE));
    const QString alarm = QStringLiteral("%1 :").arg(messageText(MSG_ALARM_AREA));
    // The swatches stand after the longer caption; the boxes are as high as
    // the font, around the centres of the swatches.
    const QFontMetrics metrics(font);
    const int textWidth = std::max({150, metrics.horizontalAdvance(filter) + 10, metrics.horizontalAdvance(alarm) + 10});
    const int textHeight = std::max(25, metrics.height());
    painter.setPen(QPen(Qt::blue));
    painter.drawText(QRect(10, h - 68 - textHeight / 2, textWidth, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     filter);
    painter.fillRect(QRect(10 + textWidth, h - 80, 25, 25), QColor(Qt::blue));
    painter.setPen(QPen(salmon));
    painter.drawText(QRect(10, h - 28 - textHeight / 2, textWidth, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     alarm);
    painter.fillRect(QRect(10 + textWidth, h - 40, 25, 25), salmon);
}

void CammerWidget::markFailingPixels(const CammerSingleton &set, int group)
{
    if (resultMask.size() < size_t(pixelCount))
        return;
    const int count = qBound(0, set.regionCount[group], CammerSingleton::kRegionsPerGroup);
    for (int i = 0; i < count && i < set.shapes[group].size(); ++i) {
        if (roiOk[group * CammerSingleton::kRegionsPerGroup + i] || !set.shapes[group][i])
            continue;
        const QRect box = set.shapes[group][i]->rect().intersected(QRect(0, 0, imageWidth, imageHeight));
        screenCanvas.mark(box, resultMask.data(), 0xFFFF0000u);
    }
}

void CammerWidget::drawRegionOverlay(QPainter &painter, const CammerSingleton &set, int group, ShowMode showMode,
                                     bool templateSource)
{
    const SysParams *p = g_liveParams;
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(30);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QVector<QRect> labelsPlaced;
    const int count = qBound(0, set.regionCount[group], CammerSingleton::kRegionsPerGroup);
    // While editing: the selected region alone, unless all are moved together.
    const int selected = templateSource && findSelectedRoi() ? selectedRoi : -1;
    // A skipped result is neither OK nor NG.
    const bool skipped = !templateSource && regionSkipped(group);
    for (int i = 0; i < count && i < set.shapes[group].size(); ++i) {
        const int G = group * CammerSingleton::kRegionsPerGroup + i;
        const ROIInterface *shape = set.shapes[group][i];
        if (!shape || (!templateSource && set.funcType[G] == FUNC_LOCATE))
            continue;
        if (selected >= 0 && i != selected && moveMode != 2)
            continue;
        QColor colour = Qt::darkBlue;
        if (showMode != ShowMonitoring && skipped)
            colour = Qt::yellow;
        else if (showMode != ShowMonitoring)
            colour = roiOk[G] || (cameraOk && set.funcType[G] != FUNC_TEMPERATURE) ? Qt::green : Qt::red;
        painter.setPen(QPen(colour));
        shape->drawScaled(painter, scaleX, scaleY);
        painter.setPen(QPen(colour));

        const QString value = QString::number(roiValues[G]);
        const QString limit = resultPictureLimitText(set.funcType[G], set.lowerLimit[G], set.upperLimit[G],
                                                     p && p->showAlgorithmDetails, p ? p->alarmArea : 0);
        QString label = set.regionCount[group] < 11 ? QStringLiteral("%1: %2 / %3 ").arg(i + 1).arg(limit, value)
                                                    : QStringLiteral("%1: %2").arg(i + 1).arg(value);
        if (skipped && showMode != ShowMonitoring) {
            if (!label.endsWith(QLatin1Char(' ')))
                label += QLatin1Char(' ');
            label += messageText(MSG_DONT_DETECT_THIS_MOLD);
        }
        const QPoint anchor = shape->anchor();
        int y = int(anchor.y() * scaleY);
        if (y >= 27)
            y -= 26;
        // The selected region's label stands at the top centre (the panel
        // may cover the region's own place).
        const QRect wanted = i == selected ? QRect(width() / 2 - 100, 5, 400, 25)
                                           : QRect(int(anchor.x() * scaleX) + 10, y, 400, 25);
        // A label never covers the numbers of one drawn before it.
        const QRect labelBox = placeRegionLabel(wanted, metrics.horizontalAdvance(label), metrics.height(), height(),
                                                &labelsPlaced);
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, label);

        if (templateSource && (selected < 0 || i == selected))
            drawSizeHints(painter, set, G, *shape);

        // The measured point of a temperature region.
        if ((showMode == ShowResult || showMode == ShowNgReview) && set.funcType[G] == FUNC_TEMPERATURE) {
            const std::array<int, 400> &point = roiFindings[size_t(G)];
            if (point[0] > 0 && point[1] > 0) {
                const int x = int(point[0] * scaleX), py = int(point[1] * scaleY);
                painter.setPen(QPen(Qt::red, 2));
                painter.drawLine(x, py - 6, x, py + 6);
                painter.drawLine(x - 6, py, x + 6, py);
            }
        }
    }
}

void CammerWidget::paintEvent(QPaintEvent *)
{
    if (pixelCount <= 0 || picture.isNull())
        return;
    QPainter painter(this);
    switch (imageSource()) {
    case RegionEditSession::LatestNgSource:
        // The latest NG frame on display, nothing over it; zoomed as the
        // session says.
        fillCanvas(true);
        painter.drawImage(screenCanvas.origin(), screenCanvas.picture());
        break;
    case RegionEditSession::SavedOkSource:
    case RegionEditSession::SavedNgSource:
        // The saved OK/NG picture the editing panel pages through; the
        // view's own frame is not shown. The panel is the window's.
        if (g_mainWindow && g_mainWindow->regionEditor() && g_mainWindow->regionEditor()->recordCount > 0) {
            painter.translate(m_editSession->zoomOffset());
            painter.scale(m_editSession->zoomFactor(), m_editSession->zoomFactor());
            painter.drawImage(QRect(0, 0, width(), height()), g_mainWindow->regionEditor()->recordImage);
        }
        break;
    default:
        paintContent(painter);
        break;
    }
}

void CammerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (imageWidth > 0 && imageHeight > 0) {
        scaleX = float(width()) / float(imageWidth);
        scaleY = float(height()) / float(imageHeight);
    }
}
