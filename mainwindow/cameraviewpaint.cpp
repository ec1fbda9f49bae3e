// Painting of the camera view: the picture of the chosen source, scaled to
// the widget with the aspect ratio ignored and without smoothing (the view is
// repainted after every live frame).

#include "mainwindow/cammerwidget.h"

#include "inspection/imageutils.h"

#include <QPainter>
#include <QResizeEvent>

#include <cstring>

void CammerWidget::fillCanvas()
{
    if (pixelCount <= 0 || displayFrame.size() < size_t(frameBytes)
        || pictureBuffer.size() < size_t(4) * size_t(pixelCount))
        return;
    if (colorOutput)
        std::memcpy(pictureBuffer.data(), displayFrame.data(), size_t(frameBytes));
    else
        gray8ToRgb32(displayFrame.data(), pictureBuffer.data(), imageWidth, imageHeight);
}

void CammerWidget::paintContent(QPainter &painter)
{
    fillCanvas();
    painter.drawImage(QRect(0, 0, width(), height()), picture);
}

void CammerWidget::paintEvent(QPaintEvent *)
{
    if (pixelCount <= 0 || picture.isNull())
        return;
    QPainter painter(this);
    switch (g_imageSource) {
    case 2:
        // The latest NG frame on display, nothing over it.
        fillCanvas();
        painter.drawImage(QRect(0, 0, width(), height()), picture);
        break;
    case 3:
    case 4:
        // Saved OK/NG pictures are shown by the editing panel's record
        // picture; the view's own frame is not.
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
