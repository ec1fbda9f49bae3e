// The camera view's result pictures: the verdict, region outlines, found
// blobs and values drawn onto a copy of the inspected frame, left in the
// process-wide slot for the picture writer; and the blink of an NG view.

#include "mainwindow/cammerwidget.h"

#include "app/appglobals.h"
#include "app/filesafety.h"
#include "app/messagetable.h"
#include "app/params/sysparams.h"
#include "inspection/cammersingleton.h"
#include "inspection/imageutils.h"
#include "inspection/regionchecks.h"
#include "inspection/roishapes.h"
#include "mainwindow/mojuwizard.h"
#include "mainwindow/savefialimagethread.h"

#include <QMutexLocker>
#include <QPainter>

#include <cstring>

namespace {

// Verdict font and baseline: small frames get the small font near the top.
QFont pictureFont(int width)
{
    QFont font(QStringLiteral("SimHei"));
    font.setPixelSize(width <= 640 ? 16 : 26);
    return font;
}

int baseline(int width)
{
    return width <= 640 ? 25 : 80;
}

} // namespace

// Tries the wanted line first, then whole line heights downwards to bottom, then upwards to 0.
// What is kept in placed is the measured text, centred on the wanted box; what is returned is the
// wanted box moved by the same shift. With wanted (10, 100, 400, 25) and lineHeight 20 the text
// covers y 102 to 121; if that is taken, the next try covers 122 to 141 and the box returned
// starts at y 120.
QRect placeRegionLabel(const QRect &wanted, int textWidth, int lineHeight, int bottom, QVector<QRect> *placed)
{
    const auto text = [&](int dy) {
        return QRect(wanted.left(), wanted.center().y() - lineHeight / 2 + dy, textWidth, lineHeight);
    };
    const auto clear = [&](const QRect &r) {
        for (const QRect &p : *placed)
            if (p.intersects(r))
                return false;
        return true;
    };
    // Each text placed blocks at most two of the lines tried.
    const int tries = 2 * placed->size() + 1;
    int shift = 0;
    bool found = false;
    for (int k = 0; k <= tries && !found; ++k) {
        const QRect r = text(k * lineHeight);
        // The limit applies to moved lines only: the wanted place is taken when free, even if it
        // reaches below bottom.
        if (k > 0 && r.bottom() > bottom)
            break;
        if (clear(r)) {
            shift = k * lineHeight;
            found = true;
        }
    }
    for (int k = 1; k <= tries && !found; ++k) {
        const QRect r = text(-k * lineHeight);
        if (r.top() < 0)
            break;
        if (clear(r)) {
            shift = -k * lineHeight;
            found = true;
        }
    }
    // Recorded even when no line was free: shift is then still 0, the label overlaps at its wanted
    // place, and later labels still avoid it.
    placed->append(text(shift));
    return wanted.translated(0, shift);
}

// Gives the limit part of a region's label. Without details, checks with commonSizes show the
// alarm area in place of their own limits. Otherwise the check's description decides which words
// are shown: two shown values of 10 and 50 give "10--50", a single one stands alone.
QString resultPictureLimitText(int funcType, int lower, int upper, bool details, int alarmArea)
{
    const RegionChecks::RegionCheck &check = RegionChecks::regionCheck(funcType);
    if (!details && check.commonSizes)
        return QString::number(alarmArea);
    const RegionEditing::RegionParams words{0, lower, upper};
    const bool hasLower = check.lowerShown.word != RegionChecks::WordNone;
    const bool hasUpper = check.upperShown.word != RegionChecks::WordNone;
    const int lo = RegionChecks::shownValue(check.lowerShown, words);
    const int up = RegionChecks::shownValue(check.upperShown, words);
    if (hasLower && hasUpper)
        return QStringLiteral("%1--%2").arg(lo).arg(up);
    return QString::number(hasLower ? lo : up);
}

// Draws straight into pictureBuffer and copies the finished picture into the slot under
// g_alarmImageMutex, so the writer's slot is locked for the copy and not for the drawing. An
// invalid group, an unallocated buffer or a frame that is too short leaves the slot as it was.
void CammerWidget::SaveFailImage(int group, int ok)
{
    if (group < 0 || group > 7 || pixelCount <= 0 || pictureBuffer.size() < size_t(4) * size_t(pixelCount))
        return;
    // 1. The inspected frame on the canvas.
    const std::vector<uint8_t> &inspected = inspectedFrame();
    if (inspected.size() < size_t(frameBytes))
        return;
    if (colorOutput)
        std::memcpy(pictureBuffer.data(), inspected.data(), size_t(4) * size_t(pixelCount));
    else
        gray8ToRgb32(inspected.data(), pictureBuffer.data(), imageWidth, imageHeight);
    // Wraps pictureBuffer without copying it, so the painter's output lands in the buffer that is
    // copied to the slot below. The inner scope ends the painter before that copy.
    QImage canvas(pictureBuffer.data(), imageWidth, imageHeight, imageWidth * 4, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        painter.setFont(pictureFont(imageWidth));
        const int y0 = baseline(imageWidth);

        // 2, 3. Verdict and trigger.
        painter.setPen(ok ? Qt::green : Qt::red);
        painter.drawText(5, y0, ok ? QStringLiteral("OK") : QStringLiteral("NG"));
        // The window's cycle knows the door.
        const bool door = g_mainWindow && g_mainWindow->cycle()->safetyDoorTriggered();
        painter.drawText(5, y0 + 30, door ? messageText(MSG_SAFETY_DOOR_TRIGGER) : QString());

        // 4. Every region of the group.
        const SysParams *p = g_liveParams;
        const CammerSingleton *regions = liveSingleton;
        // Results are stored in strides of 50 per group, so more than 50 regions would run into
        // the next group. Region 3 of group 2 is at index 103.
        const int count = regions ? qMin(regions->regionCount[group], 50) : 0;
        const QFontMetrics metrics(painter.font());
        QVector<QRect> labelsPlaced;
        for (int i = 0; i < count; ++i) {
            const int G = group * 50 + i;
            const bool regionOk = roiOk[G];
            const QPen pen(regionOk ? Qt::green : Qt::red);
            painter.setPen(pen);
            if (!regionOk) {
                {
                    QMutexLocker lock(g_alarmImageMutex);
                    // Holds the one-based number of the first failed region, 0 meaning none yet.
                    // If regions 4 and 7 (zero-based) fail, 5 is stored and the later one leaves
                    // it alone.
                    if (g_alarmFirstRoi[cameraIndex][group] == 0)
                        g_alarmFirstRoi[cameraIndex][group] = i + 1;
                }
                // A temperature region's first block holds its measured
                // point, not a box count: it has no boxes to draw.
                const std::array<int, 400> &findings = roiFindings[size_t(G)];
                // Entry 0 is the box count and box b fills entries 4b to 4b+3. The cap of 99 makes
                // 399 the last index read, which is the end of the 400 entries.
                const int boxes = regions->funcType[G] == FUNC_TEMPERATURE ? 0 : qBound(0, findings[0], 99);
                for (int b = 1; b <= boxes; ++b) {
                    const int x1 = findings[4 * b], y1 = findings[4 * b + 1];
                    const int x2 = findings[4 * b + 2], y2 = findings[4 * b + 3];
                    painter.drawRect(x1, y1, x2 - x1, y2 - y1);
                }
            }
            // The shape lists may be shorter than the region count. A region without a shape still
            // gets its label, anchored at the picture's origin.
            const ROIInterface *shape = group < regions->shapes.size() && i < regions->shapes[group].size()
                                            ? regions->shapes[group][i]
                                            : nullptr;
            if (shape)
                shape->draw(painter);
            // Set again because draw used the same painter; the label's colour must not depend on
            // the pen left behind.
            painter.setPen(pen);

            const QString value = QString::number(roiValues[G]);
            const QString limit = resultPictureLimitText(regions->funcType[G], regions->lowerLimit[G],
                                                         regions->upperLimit[G],
                                                         p && p->showAlgorithmDetails, p ? p->alarmArea : 0);
            const int left = shape ? shape->left() : 0;
            QString label = QStringLiteral("%1:%2/%3").arg(i + 1).arg(limit, value);
            // The limit is left out when the group is crowded or the label has little room to the
            // right: in a 640 wide frame a region starting at 480 leaves 160, so only number and
            // value are drawn.
            if (regions->regionCount[group] > 10 || imageWidth - left < 165)
                label = QStringLiteral("%1:%2").arg(i + 1).arg(value);
            const QPoint anchor = shape ? shape->anchor() : QPoint();
            // Puts the 25 high box just above the anchor, or at the anchor itself when there is no
            // room above: an anchor at 27 gives y 1, one at 26 stays at 26.
            const int y = anchor.y() < 27 ? anchor.y() : anchor.y() - 26;
            const QRect box = placeRegionLabel(QRect(anchor.x(), y, 400, 25), metrics.horizontalAdvance(label),
                                               metrics.height(), imageHeight, &labelsPlaced);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }

    // 5. Into the slot of the group and kind.
    bool replaced = false;
    {
        QMutexLocker lock(g_alarmImageMutex);
        // Each group has two slots, NG at the even index and OK at the odd one: group 3 uses 6 and
        // 7. UpdateFailImage computes the same index.
        const int index = 2 * group + (ok ? 1 : 0);
        std::vector<uint8_t> &slot = g_alarmImages[cameraIndex][index];
        // Still pending: the writer never took the earlier picture.
        replaced = g_alarmPending[cameraIndex][index];
        if (slot.size() != pictureBuffer.size())
            slot.assign(pictureBuffer.size(), 0);
        std::memcpy(slot.data(), pictureBuffer.data(), pictureBuffer.size());
    }
    // Reported after the lock is released, so the report does not hold up other users of the
    // slots.
    if (replaced)
        reportWriteFailure(QStringLiteral("the %1 picture of camera %2, group %3")
                               .arg(ok ? QStringLiteral("OK") : QStringLiteral("NG"))
                               .arg(cameraIndex + 1)
                               .arg(group + 1),
                           QStringLiteral("dropped, a later one came before the writer took it"));
}

// Adds a text to a picture already in its slot: copies it out under the lock, draws on the copy
// without the lock, then copies it back under a second lock. A slot too small to hold a full
// picture ends the call before the cycle is asked or told anything.
void CammerWidget::UpdateFailImage(int group, int slotIndex)
{
    // The window's cycle keeps the state of each camera's pictures.
    if (group < 0 || group > 7 || !g_mainWindow || pixelCount <= 0)
        return;
    const int index = 2 * group + (slotIndex ? 1 : 0);
    QImage image(imageWidth, imageHeight, QImage::Format_RGB32);
    const size_t bytes = size_t(4) * size_t(pixelCount);
    {
        QMutexLocker lock(g_alarmImageMutex);
        if (g_alarmImages[cameraIndex][index].size() < bytes)
            return;
        std::memcpy(image.bits(), g_alarmImages[cameraIndex][index].data(), bytes);
    }
    MouldCycle *cycle = g_mainWindow->cycle();
    QString method;
    QString head;
    // The NG states give a heading plus the method used; the recheck state gives a heading only.
    // Any other state draws an empty text, yet the picture is still reported as marked.
    switch (cycle->pictureState(cameraIndex, group)) {
    case PictureNgSkipped:
        method = messageText(MSG_DONT_DETECT_THIS_MOLD);
        head = messageText(MSG_ALARM_CLEAR_METHOD);
        break;
    case PictureNgAddedAsTemplate:
        method = messageText(MSG_ADD_AS_TEMPLATE);
        head = messageText(MSG_ALARM_CLEAR_METHOD);
        break;
    case PictureNgSwitchedToMould:
        method = messageText(MSG_REDETECT_SWITCH_TO_MOLD);
        head = messageText(MSG_ALARM_CLEAR_METHOD);
        break;
    case PictureNgRechecked:
        method = messageText(MSG_REDETECT);
        head = messageText(MSG_ALARM_CLEAR_METHOD);
        break;
    case PictureRecheckOkDue:
        head = messageText(MSG_REDETECT_OK_IMAGE);
        break;
    default:
        break;
    }
    cycle->pictureMarked(cameraIndex, group);
    {
        QPainter painter(&image);
        painter.setFont(pictureFont(imageWidth));
        painter.setPen(Qt::red);
        // Same baseline as the verdict, but starting at x 55 instead of 5, so the text stands to
        // the right of OK or NG and not over it.
        painter.drawText(55, baseline(imageWidth), head + method);
    }
    QMutexLocker lock(g_alarmImageMutex);
    std::memcpy(g_alarmImages[cameraIndex][index].data(), image.constBits(), bytes);
}

// Each timeout flips blinkState between 0 and 1 while the camera is not OK. Any other value is
// kept, so the blink can be held without stopping the timer; once the camera is OK the state
// returns to 0 and the timer stops.
void CammerWidget::TimerShowAlarm()
{
    if (cameraOk) {
        blinkState = 0;
        alarmTimer->stop();
    } else if (blinkState == 0 || blinkState == 1) {
        blinkState = 1 - blinkState;
    }
    update();
}
