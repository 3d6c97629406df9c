#include "updater/updaterwindow.h"

#include <QFont>
#include <QLabel>
#include <QTimer>

namespace updater {

UpdaterWindow::UpdaterWindow(QString programDir, ProgramStarter start, const wire::Timing &timing,
                             QWidget *parent)
    : QWidget(parent)
    , 标签1(new QLabel(this))
    , 时钟1(new QTimer(this))
    , programDir_(std::move(programDir))
    , start_(std::move(start))
    , timing_(timing)
{
    setWindowTitle(QStringLiteral("升级"));
    move(50, 50);
    setFixedSize(273, 65);

    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(48, 16, 208, 32);
    QFont font;
    // The caption's face is rarely installed outside Chinese Windows; any CJK face will do.
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("SimSun")});
    标签1->setFont(font);
    标签1->setText(QStringLiteral("正在升级，请稍后……"));

    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(timing_.updaterTickMs);
    connect(时钟1, &QTimer::timeout, this, &UpdaterWindow::updateSequence);
    时钟1->start();
}

void UpdaterWindow::updateSequence()
{
    // Stopped first: the waits below are longer than the interval, and the sequence must run once.
    时钟1->stop();
    runUpdateSequence(programDir_, start_, timing_);
    Q_EMIT finished(0);
}

} // namespace updater
