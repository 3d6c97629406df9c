#pragma once
// The controls the windows' forms are built from. Each carries its form name as its object
// name, so that it can be found by that name; texts are plain, never read as markup, since
// server texts and user names appear in them; and no button takes Enter, which belongs to the
// edit boxes and the grids' editors.
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

namespace core {

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

template <typename W> W *placed(W *widget, const char *name, const QRect &geometry)
{
    named(widget, name)->setGeometry(geometry);
    return widget;
}

inline QLabel *plainLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = placed(new QLabel(text, parent), name, geometry);
    l->setTextFormat(Qt::PlainText);
    return l;
}

inline QPushButton *formButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = placed(new QPushButton(text, parent), name, geometry);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace core
