#pragma once
// The updater's only window: a caption while the first tick of its timer is awaited, then the
// update sequence inside that tick.
#include "updater/sequence.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace updater {

class UpdaterWindow : public QWidget {
    Q_OBJECT
public:
    UpdaterWindow(QString programDir, ProgramStarter start, const wire::Timing &timing,
                  QWidget *parent = nullptr);

    QLabel *标签1;
    QTimer *时钟1;

Q_SIGNALS:
    // The sequence has run; the program ends with exit code 0.
    void finished(int exitCode);

private:
    void updateSequence();

    QString programDir_;
    ProgramStarter start_;
    wire::Timing timing_;
};

} // namespace updater
