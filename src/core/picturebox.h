#pragma once
// The main window's background: shows the bytes of a picture file, filling the box (cut to fit,
// never stretched). A missing or unreadable file leaves the box empty.
#include <QImage>
#include <QWidget>

namespace core {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void showFile(const QString &path);
    const QImage &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
};

} // namespace core
