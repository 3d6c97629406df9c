#pragma once
// A window's control as the tests reach it: by its object name, the name the form gives it. A
// name that no control of that type carries is a broken test, stopped at once with the name,
// rather than a null pointer met later.
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace testsupport {

template <class T>
T *control(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s of type %s in %s", name, T::staticMetaObject.className(),
               window->metaObject()->className());
    return found;
}

template <class T>
T *control(const QObject &window, const char *name)
{
    return control<T>(&window, name);
}

} // namespace testsupport
