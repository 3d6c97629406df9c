/*
 * Loads a picture from its file's bytes and paints it centred, scaled until it covers the whole
 * box, with the overflow cut off.
 */
#include "core/picturebox.h"

#include <QFile>
#include <QPainter>

namespace core {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {}

void PictureBox::showFile(const QString &path)
{
    // The picture is judged by its bytes, not by its name's extension.
    QFile file(path);
    // A file that cannot be opened or read as an image leaves a null picture, and the box then
    // shows only its palette colour.
    picture_ = file.open(QIODevice::ReadOnly) ? QImage::fromData(file.readAll()) : QImage();
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return;
    // For example, a 400 by 200 picture in an 800 by 300 box scales to 800 by 400 and is drawn at
    // y = −50, so 50 pixels are cut at the top and at the bottom.
    const QSize scaled = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
}

} // namespace core
